#pragma once

#include <QWidget>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class QLabel;

namespace corvel::ui {
class TextButton;
}

namespace corvel::copy {

// The 36 px header of a copy panel section: its caption and an optional count at the left, and at the right an
// optional "Clear" button with element id `clear_id` (none when empty); a line above it when `top_border`.
class PanelHeader final : public QWidget {
    Q_OBJECT

public:
    PanelHeader(std::string_view title_key, const QString& clear_id, bool top_border, QWidget* parent = nullptr);

    // Shows the count badge (none when absent), the clear button when `clearable`, and the texts in the current
    // language.
    void sync(std::optional<std::uint64_t> count, bool clearable);

signals:
    void clear_clicked();

private:
    std::string title_key_;
    QLabel* title_;
    QLabel* count_;
    ui::TextButton* clear_ = nullptr;
};

// The two-line placeholder of an empty drop zone: `label` over the drag hint.
QWidget* drop_hint(const QString& id, const QString& label);

} // namespace corvel::copy
