#pragma once

#include "copy/copy_selection.hpp"

#include <corvel_core/settings/model.hpp>

#include <QScrollArea>

#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QVBoxLayout;

namespace corvel::copy {

// The "What to copy" list ("copy-groups"): one row "group-row-{id}" with the checkbox "group-{id}" for each copy
// group that applies to the source's kind, in table order; as high as its rows up to 220 px, scrolling beyond, and
// down to two rows where the panel is short, so that what follows it keeps its own place.
class CopyGroupList final : public QScrollArea {
    Q_OBJECT

public:
    explicit CopyGroupList(QWidget* parent = nullptr);

    // Lists the groups of `kind` with their ticks, labelled in the current language.
    void sync(corvel_core::SettingsKind kind, const CopyGroupTicks& ticks);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // A checkbox was clicked; `ticked` is its new state.
    void toggled(const std::string& group_id, bool ticked);

private:
    QWidget* rows_;
    QVBoxLayout* column_;
    std::optional<corvel_core::SettingsKind> kind_;
    std::vector<std::pair<const corvel_core::CopyGroup*, QCheckBox*>> boxes_;
};

} // namespace corvel::copy
