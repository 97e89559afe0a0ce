#pragma once

#include <QColor>
#include <QFrame>
#include <QString>

#include <optional>

namespace corvel::ui {

// A list row with element id `id`: at least 44 px high, bottom border, hover background. With an accent it is
// tinted with the accent at 10 % and a 3 px bar of the accent stands at its left edge. Rows of a virtualised list
// are reused for other entries, so the id and the accent can change. A row its list gives a focus policy shows the
// focus ring while it has the focus.
class ListRow final : public QFrame {
    Q_OBJECT

public:
    ListRow(const QString& id, const std::optional<QColor>& accent);

    void set_accent(const std::optional<QColor>& accent);
    const std::optional<QColor>& accent() const { return accent_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QWidget* bar_ = nullptr; // made with the first accent
    std::optional<QColor> accent_;
};

} // namespace corvel::ui
