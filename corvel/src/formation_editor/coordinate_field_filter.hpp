#pragma once

#include "formation_editor/formation.hpp"

#include <QObject>

#include <cstddef>

namespace corvel::formation_editor {

class FormationEditor;
class RefusalNote;

// Sits on one coordinate input and takes, before the input sees them, Up and Down (a step of the value; one past the
// coordinate bound is refused, `refused` saying why) and an
// Alt-press (the start of a scrub), then the moves and the release of that scrub, which the press's implicit grab
// sends here even outside the window. Every other key and press goes on to the input. When the input loses the
// focus its cursor goes back to the start, so a long number shows its leading digits.
class CoordinateFieldFilter final : public QObject {
    Q_OBJECT

public:
    CoordinateFieldFilter(FormationEditor& editor, RefusalNote& refused, std::size_t probe, Axis axis, QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool scrubbing() const;

    FormationEditor& editor_;
    RefusalNote& refused_;
    std::size_t probe_;
    Axis axis_;
};

} // namespace corvel::formation_editor
