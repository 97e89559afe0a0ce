/*
 * Drives the language choice by index, 0 for English and 1 for Chinese, and checks that it reaches
 * the current locale, the translated texts, the global store's config and settings.json; the store
 * is made global before the first selection.
 */
#include "corvel/tests/testing/idle_store_jobs.hpp"
#include "corvel/tests/testing/qt_application.hpp"
#include "corvel/tests/testing/temp_dir.hpp"
#include "i18n/i18n.hpp"
#include "i18n/language.hpp"
#include "store/global_store.hpp"
#include "store/store.hpp"

#include <corvel_core/settings/config.hpp>

#include <gtest/gtest.h>

namespace corvel {
namespace {

TEST(Language, SelectingAChipSwitchesTheLocaleAndStoresIt)
{
    (void)testing::qt_application();
    testing::TempDir dir;
    store::Store store(dir.path(), corvel_core::Config{}, testing::idle_store_jobs());
    store::set_global_store(store);
    const auto settings = dir.path() / "settings.json";

    i18n::on_language_selected(1);
    EXPECT_EQ(i18n::current_locale(), "zh-CN");
    EXPECT_EQ(translate("common.loading"), QStringLiteral("加载中..."));
    EXPECT_EQ(corvel_core::load_config(settings).locale, "zh-CN");

    i18n::on_language_selected(2);
    i18n::on_language_selected(-1);
    EXPECT_EQ(i18n::current_locale(), "zh-CN") << "an index without a language changes nothing";

    // With the file gone, the zh-CN read back below can only come from a new write, so reselecting
    // the current language must not be skipped as no change.
    std::filesystem::remove(settings);
    i18n::on_language_selected(1); // the current language again: written again
    EXPECT_EQ(corvel_core::load_config(settings).locale, "zh-CN");
    i18n::on_language_selected(0);
    EXPECT_EQ(i18n::current_locale(), "en");
    EXPECT_EQ(store.config().locale, "en");
}

} // namespace
} // namespace corvel
