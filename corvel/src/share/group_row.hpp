#pragma once

#include <QFrame>
#include <QString>

#include <optional>
#include <string>

class QLabel;

namespace corvel::ui {
class CheckBox;
}

namespace corvel::share {

// One group of a share dialog's list. A group the pack holds is the row "share-group-<id>": the checkbox
// "share-check-<id>" with the group's label (a click on the label ticks too), the detail text at the end (counts
// or changes) and, under it, the summary of its items when there is one. A group the file holds nothing of is a
// dimmed row without an id whose checkbox is disabled, with "Nothing set" at the end.
class GroupRow final : public QFrame {
    Q_OBJECT

public:
    // A group of the pack.
    GroupRow(const std::string& group, const QString& detail, const std::optional<QString>& summary,
             QWidget* parent = nullptr);
    // A group the file has nothing of.
    explicit GroupRow(const std::string& group, QWidget* parent = nullptr);

    const std::string& group() const { return group_; }
    void set_ticked(bool ticked);

signals:
    // A click on the checkbox or its label: the state the user asked for.
    void tick_requested(const std::string& group, bool ticked);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_header(const QString& detail, bool available);

    std::string group_;
    ui::CheckBox* check_ = nullptr;
    QLabel* label_ = nullptr;
};

} // namespace corvel::share
