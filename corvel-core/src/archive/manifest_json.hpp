#pragma once

#include <corvel_core/archive/archive_export.hpp>
#include <corvel_core/support/result.hpp>

#include <string>
#include <string_view>

namespace corvel_core {

// manifest.json's text: two-space pretty JSON, keys in record order, non-ASCII written as is, no final newline.
// Fails only with the JSON writer's own message.
Result<std::string> manifest_json(const ExportManifest& manifest);

// The manifest that the JSON text holds: an object with app_version (text), timestamp (unsigned 64-bit) and files
// (objects with relative_path and sha256 texts); other keys are ignored, a key given twice is refused.
// Fails with the reason alone (no prefix).
Result<ExportManifest> parse_manifest(std::string_view text);

} // namespace corvel_core
