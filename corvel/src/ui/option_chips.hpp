#pragma once

#include <QFrame>
#include <QStringList>

#include <functional>
#include <optional>

namespace corvel::ui {

// A segmented choice: equally wide chips, at most one drawn as selected. A click calls the handler with the chip's
// index (also for the selected chip); the caller keeps the choice and rebuilds or re-syncs the strip.
using ChipHandler = std::function<void(int index)>;

class ChipStrip final : public QFrame {
    Q_OBJECT

public:
    ChipStrip(const QString& id, const QStringList& labels, std::optional<int> selected, ChipHandler on_select);

    // Shows `selected` as the selected chip (none when absent or out of range).
    void set_selected(std::optional<int> selected);
    // Relabels the chips in order (after a change of language).
    void set_labels(const QStringList& labels);
};

// The strip `id` with one chip per label; each chip's object name is its index.
ChipStrip* option_chips(const QString& id, const QStringList& labels, std::optional<int> selected,
                        ChipHandler on_select);

} // namespace corvel::ui
