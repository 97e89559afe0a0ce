#pragma once

#include "ui/theme.hpp"

#include <QFont>
#include <QPalette>
#include <QString>

#include <string>
#include <vector>

namespace corvel::testing {

// What a test may change for the whole process: the kit's theme, the application's style sheet, palette, style and
// font, and the texts' locale.
struct AppState {
    ui::ThemeMode theme_mode;
    QString style_sheet;
    QPalette palette;
    QString style;
    QFont font;
    std::string locale;

    static AppState now();
    // Makes the process so again; says what differed, each as a few words.
    std::vector<std::string> put_back() const;
};

// Puts the process back as it was when made, at the end of the scope: for a test that applies a theme, starts an
// app shell or sets up the kit.
class KeptAppState {
public:
    KeptAppState() = default;
    KeptAppState(const KeptAppState&) = delete;
    KeptAppState& operator=(const KeptAppState&) = delete;
    ~KeptAppState() { (void)kept_.put_back(); }

private:
    AppState kept_ = AppState::now();
};

} // namespace corvel::testing
