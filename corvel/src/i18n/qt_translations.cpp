#include "i18n/qt_translations.hpp"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>
#include <string>

namespace corvel::i18n {
namespace {

// The translator installed now, with the locale and the folders it was chosen for.
struct Installed {
    std::unique_ptr<QTranslator> translator;
    std::string locale = "en";
    QStringList folders;
};

Installed& installed()
{
    static Installed now;
    return now;
}

} // namespace

QStringList qt_translation_folders()
{
    return {QCoreApplication::applicationDirPath() + QStringLiteral("/translations"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
}

void use_qt_translations(std::string_view locale, const QStringList& folders)
{
    if (QCoreApplication::instance() == nullptr)
        return;
    auto& now = installed();
    if (now.locale == locale && now.folders == folders)
        return;
    // Installing or removing a translator makes every window look its texts up again: only on a real change.
    if (now.translator) {
        QCoreApplication::removeTranslator(now.translator.get());
        now.translator.reset();
    }
    now.locale = std::string(locale);
    now.folders = folders;
    if (locale == "en")
        return;
    // Qt names its files by the underscore form ("qtbase_zh_CN"); the load falls back from it to the language alone.
    const QLocale wanted(QString::fromUtf8(locale.data(), static_cast<qsizetype>(locale.size())).replace('-', '_'));
    auto translator = std::make_unique<QTranslator>();
    for (const auto& folder : folders) {
        if (translator->load(wanted, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(translator.get());
            now.translator = std::move(translator);
            return;
        }
    }
}

void use_qt_translations(std::string_view locale)
{
    // Without the application there is nothing to translate (a test of the tables alone), nor a program folder.
    if (QCoreApplication::instance() != nullptr)
        use_qt_translations(locale, qt_translation_folders());
}

} // namespace corvel::i18n
