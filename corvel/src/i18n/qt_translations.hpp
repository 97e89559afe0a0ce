#pragma once

#include <QStringList>

#include <string_view>

namespace corvel::i18n {

// Where Qt's own translations are looked for, first to last: the folder "translations" beside the program (where
// the Windows installer puts them), then the folder this Qt was built to read them from.
QStringList qt_translation_folders();

// Gives the texts Qt draws itself (its file dialog, the fields' context menus) the language of `locale`, from the
// first of `folders` that holds Qt's translation for it, replacing the one used so far; "en", or a locale no folder
// holds a translation for, leaves Qt's own English. On the UI thread only; nothing before the application exists.
void use_qt_translations(std::string_view locale, const QStringList& folders);
// The same from qt_translation_folders().
void use_qt_translations(std::string_view locale);

} // namespace corvel::i18n
