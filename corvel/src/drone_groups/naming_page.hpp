#pragma once

#include "drone_groups/drone_groups_rules.hpp"

#include <QWidget>

#include <array>
#include <expected>
#include <functional>

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace corvel::ui {
class ElidedLabel;
}

namespace corvel::drone_groups {

// The naming step: the three ready styles with sample names, the pattern input, its preview or error, and the
// tokens a pattern may use. Built once, so the input keeps its focus and caret; sync() follows the pattern.
class NamingPage final : public QWidget {
    Q_OBJECT

public:
    // `on_style` receives the pattern of a clicked style card.
    NamingPage(QLineEdit& pattern_input, const std::function<void(std::string_view pattern)>& on_style,
               QWidget* parent = nullptr);

    void sync(const Presets& presets, std::string_view pattern,
              const std::expected<void, corvel_core::PatternError>& validation);

private:
    struct Card {
        QWidget* frame;
        QWidget* tick;
        QVBoxLayout* samples;
    };
    std::array<Card, NAMING_STYLES.size()> cards_{};
    QWidget* custom_tick_ = nullptr;
    ui::ElidedLabel* status_ = nullptr;
};

// Shows `indicator` (made by ui::check_indicator) ticked or not.
void set_check_indicator(QWidget& indicator, bool checked);

} // namespace corvel::drone_groups
