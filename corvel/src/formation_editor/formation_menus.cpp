/*
 * Builds the editor's two popup menus and ties each entry to an action on the editor. Entries are
 * made by add_item, and their callbacks go through on_editor, which checks that the editor still
 * exists at the moment of the pick. The preset menu edits the document directly, while the share
 * menu calls the editor's sharing and import functions.
 */
#include "formation_editor/formation_menus.hpp"

#include "formation_editor/formation_editor.hpp"
#include "formation_editor/formation_share_files.hpp"
#include "formation_editor/presets.hpp"
#include "i18n/i18n.hpp"
#include "share/share_clipboard.hpp"
#include "ui/icons.hpp"
#include "ui/submenu_room.hpp"
#include "ui/theme.hpp"

#include <QMenu>
#include <QPointer>

#include <functional>
#include <string_view>

namespace corvel::formation_editor {
namespace {

// The menu is the connection's context, so the callback lives no longer than the menu that shows
// the entry. `id` becomes the object name, by which the action can be found whatever the language
// of its label.
QAction* add_item(QMenu& menu, const QString& id, const QString& label, std::string_view icon,
                  std::function<void()> on_pick)
{
    auto* action = menu.addAction(ui::icon(icon, ui::theme().foreground), label);
    action->setObjectName(id);
    QObject::connect(action, &QAction::triggered, &menu, [on_pick = std::move(on_pick)] { on_pick(); });
    return action;
}

// Menu items act through a guard: the editor may have closed while its menu was open.
std::function<void()> on_editor(FormationEditor& editor, std::function<void(FormationEditor&)> act)
{
    return [guard = QPointer<FormationEditor>(&editor), act = std::move(act)] {
        if (guard)
            act(*guard);
    };
}

// Each callback keeps a reference to its preset, not a copy, so `presets` must outlive the menu:
// pass a lasting table, never a temporary.
void add_presets(QMenu& menu, FormationEditor& editor, const auto& presets)
{
    for (const auto& preset : presets)
        add_item(menu, QStringLiteral("preset-") + QString::fromUtf8(preset.id.data(), qsizetype(preset.id.size())),
                 preset_label(preset), preset.icon,
                 on_editor(editor, [&preset](FormationEditor& target) { target.document().add_from_preset(preset); }));
}

} // namespace

QMenu* presets_menu(FormationEditor& editor)
{
    auto* menu = new QMenu(&editor);
    menu->setObjectName(QStringLiteral("presets-menu"));
    add_presets(*menu, editor, FORMATION_PRESETS);
    auto* directional = menu->addMenu(ui::icon("icons/compass.svg", ui::theme().foreground),
                                      translate("formationEditor.presetDirectional"));
    directional->setObjectName(QStringLiteral("preset-directional"));
    ui::hold_beside_parent(*directional);
    add_presets(*directional, editor, DIRECTIONAL_PRESETS);
    return menu;
}

// The menu belongs to the editor. `has_formations` is taken as it is at the call, so the enabled
// state is right only for a menu built afresh at each opening.
QMenu* share_menu(FormationEditor& editor, bool has_formations)
{
    auto* menu = new QMenu(&editor);
    menu->setObjectName(QStringLiteral("share-menu"));
    // This lambda holds a plain reference but runs only while the menu is being built; the
    // callbacks it returns hold the guard. For example, share(false, true) gives one that saves
    // all formations to a file.
    const auto share = [&editor](bool only_selected, bool to_file) {
        return on_editor(editor, [only_selected, to_file](FormationEditor& target) {
            target.share_formations(only_selected, to_file);
        });
    };
    // The braced list is evaluated in order before the loop body runs, which fixes the order of
    // the entries. The import entries stay outside it, so they work on an empty list too.
    for (auto* exporting : {
             add_item(*menu, QStringLiteral("copy-selected"), translate("formationEditor.copySelected"),
                      "icons/copy.svg", share(true, false)),
             add_item(*menu, QStringLiteral("copy-all"), translate("formationEditor.copyAll"), "icons/copy.svg",
                      share(false, false)),
             add_item(*menu, QStringLiteral("save-all"), translate("formationEditor.saveAll"), "icons/download.svg",
                      share(false, true)),
         })
        exporting->setEnabled(has_formations);
    menu->addSeparator();
    // The clipboard is read at the pick, not when the menu is built.
    add_item(*menu, QStringLiteral("import-clipboard"), translate("formationEditor.importClipboard"),
             "icons/clipboard-paste.svg",
             on_editor(editor, [](FormationEditor& target) { target.import_share(share::paste_share_text()); }));
    add_item(*menu, QStringLiteral("import-file"), translate("formationEditor.importFile"), "icons/folder-open.svg",
             on_editor(editor, [](FormationEditor& target) { pick_formation_share_file(target); }));
    return menu;
}

} // namespace corvel::formation_editor
