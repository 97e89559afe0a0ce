#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <string>

namespace corvel::layout_editor {

// The geometry value an inspector input edits, in the inputs' order.
enum class RectField { X, Y, Width, Height };

// "X", "Y", "Width" or "Height".
const char* rect_field_name(RectField field);

// The undo key of a run of typing in one input: "rect-" and the field's name.
std::string rect_field_key(RectField field);

// A typed geometry value: white space trimmed, an optional sign, then ASCII digits only, within 64 bits.
std::optional<std::int64_t> parse_geometry_value(const QString& text);

} // namespace corvel::layout_editor
