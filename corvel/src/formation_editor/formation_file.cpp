/*
 * Connects the formation document to the editor's file flows. A read yields the file's version and
 * a closure that puts the decoded formations, or the error, into the document. A save takes the
 * document's state once and yields a writer and a completion closure that both work from it, so
 * edits made while it runs are not taken for written.
 */
#include "formation_editor/formation_file.hpp"

#include "formation_editor/formation_document.hpp"
#include "formation_editor/units.hpp"
#include "i18n/i18n.hpp"

#include <corvel_core/sections/formations.hpp>
#include <corvel_core/settings/document.hpp>
#include <corvel_core/settings/file_version.hpp>

#include <utility>
#include <vector>

namespace corvel::formation_editor {
namespace {

// Hands the formations read, or the read's failure, to `document`.
std::function<void(editor::ReadKind)> hand_over(FormationDocument& document,
                                                corvel_core::Result<std::vector<Formation>> read)
{
    // Mutable, since a load moves the formations out of `read`; after a load the closure has
    // nothing left to hand over.
    return [&document, read = std::move(read)](editor::ReadKind kind) mutable {
        if (kind == editor::ReadKind::Recheck)
            document.apply_recheck(read);
        else
            document.apply_loaded(std::move(read));
    };
}

} // namespace

editor::DocumentState& FormationFile::document()
{
    return document_;
}

std::function<editor::FileRead()> FormationFile::read_job()
{
    return [path = document_.path(), &document = document_]() -> editor::FileRead {
        auto read = corvel_core::decode_versioned(path);
        // A failed read carries no version, only the error for the document.
        if (!read)
            return {std::nullopt, hand_over(document, std::unexpected(std::move(read.error())))};
        return {std::move(read->version),
                hand_over(document, formations_from_stored(corvel_core::read_formations(read->content.root)))};
    };
}

editor::FileSave FormationFile::begin_save()
{
    auto start = document_.begin_save();
    // Braced lists are evaluated left to right: the writer copies `stored` before the second
    // closure moves `start` away.
    return {[path = document_.path(), stored = start.stored](const corvel_core::FileVersion& over, bool backup) {
                return corvel_core::save_formations_over(path, over, stored, backup);
            },
            [&document = document_, start = std::move(start)](bool written) { document.apply_saved(start, written); }};
}

QString FormationFile::saved_title() const
{
    return translate("formationEditor.saved");
}

QString FormationFile::saved_text(bool backed_up) const
{
    return backed_up ? translate("formationEditor.savedDesc") : QString();
}

QString FormationFile::save_failed_title() const
{
    return translate("formationEditor.saveFailed");
}

} // namespace corvel::formation_editor
