#include "corvel/tests/testing/app_state.hpp"
#include "corvel/tests/testing/qt_application.hpp"
#include "corvel/tests/testing/temp_dir.hpp"
#include "i18n/i18n.hpp"
#include "i18n/qt_translations.hpp"

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace corvel {
namespace {

// Qt's compiled translation format, reduced to one message: the magic, the hash table that finds it and the message
// itself (its context, its source text and its translation in UTF-16).
QByteArray one_message_translation(const QByteArray& context, const QByteArray& source, const QString& translation)
{
    const auto u32 = [](std::uint32_t value) {
        QByteArray bytes(4, '\0');
        qToBigEndian(value, bytes.data());
        return bytes;
    };
    const auto field = [&u32](char tag, const QByteArray& bytes) {
        return QByteArray(1, tag) + u32(bytes.size()) + bytes;
    };
    QByteArray utf16;
    for (const auto unit : translation)
        utf16 +=
            QByteArray(1, static_cast<char>(unit.unicode() >> 8)) + QByteArray(1, static_cast<char>(unit.unicode()));
    const auto message = field(3, utf16) + field(6, source) + field(7, context) + QByteArray(1, 1);
    // The ELF hash of the source text (no comment), which the lookup starts from.
    std::uint32_t hash = 0;
    for (const auto byte : source) {
        hash = (hash << 4) + static_cast<unsigned char>(byte);
        if (const auto high = hash & 0xf0000000u; high != 0)
            hash ^= high >> 24;
        hash &= ~(hash & 0xf0000000u);
    }
    hash = hash == 0 ? 1 : hash;
    const unsigned char magic[] = {0x3c, 0xb8, 0x64, 0x18, 0xca, 0xef, 0x9c, 0x95,
                                   0xcd, 0x21, 0x1c, 0xbf, 0x60, 0xa1, 0xbd, 0xdd};
    return QByteArray(reinterpret_cast<const char*>(magic), sizeof magic) + field(0x42, u32(hash) + u32(0)) +
           field(0x69, message);
}

void write_file(const std::filesystem::path& path, const QByteArray& bytes)
{
    QFile file(QString::fromStdString(path.string()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QString look_in()
{
    return QCoreApplication::translate("QFileDialog", "Look in:");
}

// Qt's own texts follow the chosen language, from the first folder that holds them, and go back to English with it.
TEST(QtTranslations, FollowTheChosenLanguageFromTheFirstFolderHoldingThem)
{
    (void)testing::qt_application();
    testing::KeptAppState kept;
    testing::TempDir dir;
    const auto first = dir.path() / "first";
    const auto second = dir.path() / "second";
    std::filesystem::create_directories(first);
    std::filesystem::create_directories(second);
    write_file(second / "qtbase_zh_CN.qm",
               one_message_translation("QFileDialog", "Look in:", QStringLiteral("查找范围：")));
    const QStringList folders{QString::fromStdString(first.string()), QString::fromStdString(second.string())};

    i18n::use_qt_translations("zh-CN", folders);
    EXPECT_EQ(look_in(), QStringLiteral("查找范围：")) << "the folder without it is passed over";
    i18n::use_qt_translations("en", folders);
    EXPECT_EQ(look_in(), QStringLiteral("Look in:"));
    i18n::use_qt_translations("zh-CN", folders);
    i18n::use_qt_translations("fr", folders);
    EXPECT_EQ(look_in(), QStringLiteral("Look in:")) << "a language no folder has drops the one before";

    // A broken file is no translation.
    write_file(first / "qtbase_zh_CN.qm", QByteArray("not a translation"));
    i18n::use_qt_translations("zh-CN", folders);
    EXPECT_EQ(look_in(), QStringLiteral("查找范围："));
    i18n::use_qt_translations("en", folders);
}

// The language switch (which sets the locale) loads the translation Qt ships for it (scripts/setup installs them): the
// file dialog Qt draws itself reads Chinese after switching to Chinese, and English again after switching back.
TEST(QtTranslations, TheLanguageSwitchTranslatesQtsOwnFileDialog)
{
    (void)testing::qt_application();
    testing::KeptAppState kept;
    const auto shipped = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_zh_CN.qm");
    ASSERT_TRUE(QFile::exists(shipped)) << shipped.toStdString() << " is missing: run scripts/setup";
    i18n::set_current_locale("zh-CN");
    EXPECT_NE(look_in(), QStringLiteral("Look in:"));
    const auto dialog_text = [] {
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        const auto* label = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
        return label != nullptr ? label->text() : QString();
    };
    EXPECT_EQ(dialog_text(), look_in());
    i18n::set_current_locale("en");
    EXPECT_EQ(look_in(), QStringLiteral("Look in:"));
    EXPECT_EQ(dialog_text(), QStringLiteral("Look in:"));
}

} // namespace
} // namespace corvel
