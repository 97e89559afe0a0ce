/*
 * Compares the two built-in translation tables with a fixed list of keys, with each other, and
 * with rules on order and punctuation. Most tests parse a table into a map from key to text and
 * reduce it with small helpers to sorted sets, so a failure can name the keys concerned. The order
 * test reads the packed text itself, because parsing loses the order. The tests share no changing
 * state and can run in any sequence.
 */
#include "i18n/builtin_tables.hpp"
#include "i18n/locale_table.hpp"

#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>

// The translation tables' contract with the views: both built-in tables hold exactly these keys, and each key
// carries the same placeholders in both. Until the complete texts are written these tests list what is missing.
namespace corvel::i18n {
namespace {

// The key test copies this list into a set, so its order here does not affect the result. A new
// key has to be added here and to both tables, and the expected count in that test has to rise
// with it.
constexpr std::string_view program_keys[] = {
    "a11y.backupRow",
    "a11y.fileRow",
    "a11y.rowControl",
    "actions.applyTo",
    "actions.createBackup",
    "actions.delete",
    "actions.editAlias",
    "actions.editConfirmations",
    "actions.editDroneGroups",
    "actions.editFormations",
    "actions.editWindowLayout",
    "actions.importShared",
    "actions.noBackupsAvailable",
    "actions.removeTarget",
    "actions.restoreFromBackup",
    "actions.select",
    "actions.shareSettings",
    "actions.source",
    "actions.target",
    "actions.useAsSource",
    "backup.date",
    "backup.deleteSelected",
    "backup.name",
    "backup.selectedCount",
    "common.cancel",
    "common.clear",
    "common.close",
    "common.disabled",
    "common.enabled",
    "common.loading",
    "common.moreActions",
    "common.refresh",
    "confirmations.all",
    "confirmations.allOff",
    "confirmations.allOn",
    "confirmations.answerOk",
    "confirmations.answerYes",
    "confirmations.changes",
    "confirmations.empty",
    "confirmations.hint",
    "confirmations.kind.notice",
    "confirmations.kind.other",
    "confirmations.kind.question",
    "confirmations.kind.warning",
    "confirmations.kind.welcome",
    "confirmations.save",
    "confirmations.search",
    "confirmations.shown",
    "confirmations.summary",
    "confirmations.suppressedOnly",
    "confirmations.title",
    "copyGroups.audio",
    "copyGroups.camera_graphics",
    "copyGroups.chat",
    "copyGroups.dockpanels",
    "copyGroups.infopanels",
    "copyGroups.market",
    "copyGroups.neocom",
    "copyGroups.overview",
    "copyGroups.probes",
    "copyGroups.search_history",
    "copyGroups.slots",
    "copyGroups.suppress",
    "copyGroups.tabgroups",
    "copyGroups.windows",
    "copyPanel.backupPlace",
    "copyPanel.copyOptions",
    "copyPanel.copySettings",
    "copyPanel.copying",
    "copyPanel.dropHint",
    "copyPanel.filePlace",
    "copyPanel.noSourceSelected",
    "copyPanel.noTargetsSelected",
    "copyPanel.selectiveHint",
    "copyPanel.source",
    "copyPanel.targets",
    "dialog.apply",
    "dialog.applyBackup",
    "dialog.applyBackupDesc",
    "dialog.backupName",
    "dialog.cancel",
    "dialog.confirm",
    "dialog.continue",
    "dialog.copy",
    "dialog.copySettings",
    "dialog.copySettingsDesc",
    "dialog.create",
    "dialog.createBackup",
    "dialog.createBackupDesc",
    "dialog.delete",
    "dialog.deleteBackup",
    "dialog.deleteBackupDesc",
    "dialog.deleteBackups",
    "dialog.deleteBackupsDesc",
    "dialog.exportSettings",
    "dialog.importSettings",
    "dialog.input",
    "dialog.ok",
    "dialog.restore",
    "dialog.restoreBackup",
    "dialog.restoreBackupDesc",
    "dialog.selectEveFolder",
    "dialog.targetPlace",
    "droneGroups.back",
    "droneGroups.category.ewar",
    "droneGroups.category.heavy",
    "droneGroups.category.industry",
    "droneGroups.category.light",
    "droneGroups.category.logistics",
    "droneGroups.category.medium",
    "droneGroups.category.sentry",
    "droneGroups.category.special",
    "droneGroups.custom",
    "droneGroups.namingHint",
    "droneGroups.new",
    "droneGroups.next",
    "droneGroups.optionalHint",
    "droneGroups.patternBrackets",
    "droneGroups.patternStart",
    "droneGroups.patternToken",
    "droneGroups.removed",
    "droneGroups.removedHint",
    "droneGroups.reviewHint",
    "droneGroups.save",
    "droneGroups.selectedCount",
    "droneGroups.steps.groups",
    "droneGroups.steps.naming",
    "droneGroups.steps.review",
    "droneGroups.style.compact",
    "droneGroups.style.detailed",
    "droneGroups.style.plain",
    "droneGroups.styles",
    "droneGroups.title",
    "droneGroups.tokens.damage",
    "droneGroups.tokens.dps",
    "droneGroups.tokens.effect",
    "droneGroups.tokens.name",
    "droneGroups.tokens.range",
    "droneGroups.tokens.speed",
    "droneGroups.updated",
    "editor.discard",
    "editor.save",
    "editor.saveOver",
    "editor.unsavedText",
    "editor.unsavedTitle",
    "empty.noEveInstallations",
    "empty.noEveInstallationsDesc",
    "empty.reason.noInstallFolder",
    "empty.reason.noProfileFolder",
    "empty.reason.unreadableFolder",
    "extra.alwaysShowBracketText",
    "extra.alwaysShowBracketTextDesc",
    "extra.title",
    "fileName.inPlace",
    "fileName.place",
    "fileName.withId",
    "filePrompt.allFiles",
    "filePrompt.shareFiles",
    "filePrompt.zipFiles",
    "formationEditor.addFormation",
    "formationEditor.addProbe",
    "formationEditor.allRanges",
    "formationEditor.apply",
    "formationEditor.applyPattern",
    "formationEditor.axis",
    "formationEditor.axisNS",
    "formationEditor.axisUD",
    "formationEditor.axisWE",
    "formationEditor.balance",
    "formationEditor.balanceInfo",
    "formationEditor.balanced",
    "formationEditor.beyondBound",
    "formationEditor.copyAll",
    "formationEditor.copySelected",
    "formationEditor.count",
    "formationEditor.degrees",
    "formationEditor.deleteFormation",
    "formationEditor.deleteProbe",
    "formationEditor.direction",
    "formationEditor.distance",
    "formationEditor.duplicate",
    "formationEditor.factor",
    "formationEditor.fewerProbes",
    "formationEditor.fileChanged",
    "formationEditor.fillProbes",
    "formationEditor.formation",
    "formationEditor.formations",
    "formationEditor.importBeyondBound",
    "formationEditor.importClipboard",
    "formationEditor.importFailed",
    "formationEditor.importFile",
    "formationEditor.importedDesc",
    "formationEditor.importedTitle",
    "formationEditor.inputHint",
    "formationEditor.launchCenter",
    "formationEditor.loadFailed",
    "formationEditor.loading",
    "formationEditor.maxProbes",
    "formationEditor.mirror",
    "formationEditor.move",
    "formationEditor.moveDown",
    "formationEditor.moveUp",
    "formationEditor.name",
    "formationEditor.newFormation",
    "formationEditor.noFormations",
    "formationEditor.noSelection",
    "formationEditor.noSharedFormations",
    "formationEditor.nothingNew",
    "formationEditor.offCenter",
    "formationEditor.pattern",
    "formationEditor.patternHint",
    "formationEditor.patterns.line",
    "formationEditor.patterns.pinpoint",
    "formationEditor.patterns.ring",
    "formationEditor.patterns.sphere",
    "formationEditor.presetDirectional",
    "formationEditor.presets.blank",
    "formationEditor.presets.down",
    "formationEditor.presets.drifter",
    "formationEditor.presets.east",
    "formationEditor.presets.north",
    "formationEditor.presets.pinpoint",
    "formationEditor.presets.south",
    "formationEditor.presets.up",
    "formationEditor.presets.west",
    "formationEditor.previewHint",
    "formationEditor.probes",
    "formationEditor.probesCount",
    "formationEditor.range",
    "formationEditor.ranges",
    "formationEditor.redo",
    "formationEditor.reload",
    "formationEditor.reset",
    "formationEditor.resetView",
    "formationEditor.rotate",
    "formationEditor.save",
    "formationEditor.saveAll",
    "formationEditor.saveFailed",
    "formationEditor.saved",
    "formationEditor.savedDesc",
    "formationEditor.scale",
    "formationEditor.setAllRanges",
    "formationEditor.share",
    "formationEditor.spread",
    "formationEditor.title",
    "formationEditor.toolScale",
    "formationEditor.transform",
    "formationEditor.undo",
    "formationEditor.unsaved",
    "formationEditor.viewFront",
    "formationEditor.viewSide",
    "formationEditor.viewTop",
    "formationEditor.viewportHint",
    "formationEditor.zoom",
    "formationEditor.zoomPercent",
    "importDialog.conflicts",
    "importDialog.deselectAll",
    "importDialog.foundFiles",
    "importDialog.importWithOverwrite",
    "importDialog.newFiles",
    "importDialog.overwrite",
    "importDialog.refused",
    "importDialog.selectAll",
    "importDialog.serverFolder",
    "importDialog.title",
    "importDialog.unchanged",
    "importExport.export",
    "importExport.exportSettings",
    "importExport.import",
    "importExport.importSettings",
    "layoutEditor.canvasHint",
    "layoutEditor.category.business",
    "layoutEditor.category.character",
    "layoutEditor.category.inventory",
    "layoutEditor.category.navigation",
    "layoutEditor.category.other",
    "layoutEditor.category.social",
    "layoutEditor.category.space",
    "layoutEditor.chat.alliance",
    "layoutEditor.chat.corp",
    "layoutEditor.chat.fleet",
    "layoutEditor.chat.local",
    "layoutEditor.chat.player",
    "layoutEditor.closeClient",
    "layoutEditor.closed",
    "layoutEditor.compact",
    "layoutEditor.docked",
    "layoutEditor.fit",
    "layoutEditor.geometry",
    "layoutEditor.inSpace",
    "layoutEditor.lightBackground",
    "layoutEditor.loadFailed",
    "layoutEditor.locked",
    "layoutEditor.minimized",
    "layoutEditor.noSelection",
    "layoutEditor.open",
    "layoutEditor.openFlag",
    "layoutEditor.otherScreen",
    "layoutEditor.overviewN",
    "layoutEditor.save",
    "layoutEditor.saveFailed",
    "layoutEditor.saved",
    "layoutEditor.savedDesc",
    "layoutEditor.showClosed",
    "layoutEditor.snap",
    "layoutEditor.state",
    "layoutEditor.tabs",
    "layoutEditor.title",
    "layoutEditor.windows.ActiveShipCargo",
    "layoutEditor.windows.ChatWindowStack",
    "layoutEditor.windows.InventoryStructure",
    "layoutEditor.windows.KillReportWnd",
    "layoutEditor.windows.MapCmdWindow",
    "layoutEditor.windows.MoonScanner",
    "layoutEditor.windows.MultiBuy",
    "layoutEditor.windows.SkillPlanner",
    "layoutEditor.windows.XmppChatChannels",
    "layoutEditor.windows.bookmarkLocationWindow",
    "layoutEditor.windows.charactersheet",
    "layoutEditor.windows.contractdetails",
    "layoutEditor.windows.directionalScannerWindow",
    "layoutEditor.windows.droneview",
    "layoutEditor.windows.fittingWnd",
    "layoutEditor.windows.fleetwindow",
    "layoutEditor.windows.fpsMonitor2",
    "layoutEditor.windows.help",
    "layoutEditor.windows.lobbyWnd",
    "layoutEditor.windows.locations",
    "layoutEditor.windows.mapbrowser",
    "layoutEditor.windows.market",
    "layoutEditor.windows.message",
    "layoutEditor.windows.overview",
    "layoutEditor.windows.overviewsettings",
    "layoutEditor.windows.probeScannerWindow",
    "layoutEditor.windows.selecteditemview",
    "layoutEditor.windows.shipInfoWindow",
    "layoutEditor.windows.standaloneBookmarkWnd",
    "layoutEditor.windows.tradeWnd",
    "layoutEditor.windows.walletWindow",
    "layoutEditor.windows.watchlistpanel",
    "layoutEditor.zoomIn",
    "layoutEditor.zoomOut",
    "list.accounts",
    "list.characters",
    "list.olderInstall",
    "progress.backups",
    "progress.copying",
    "progress.deleting",
    "progress.exporting",
    "progress.files",
    "progress.importing",
    "progress.targets",
    "settings.about",
    "settings.autoBackup",
    "settings.backups",
    "settings.change",
    "settings.changeFolder",
    "settings.defaultLocation",
    "settings.eveSettingsFolder",
    "settings.language",
    "settings.resetToDefault",
    "settings.setCustomPath",
    "share.added",
    "share.andMore",
    "share.changed",
    "share.clipboardEmpty",
    "share.copied",
    "share.copiedDesc",
    "share.copyText",
    "share.dialogCount",
    "share.exportDesc",
    "share.exportFailed",
    "share.exportTitle",
    "share.formationCount",
    "share.importDesc",
    "share.importFailed",
    "share.importHint",
    "share.importTitle",
    "share.imported",
    "share.importedDesc",
    "share.mergeAdded",
    "share.mergeBeyondBound",
    "share.mergeWithDuplicates",
    "share.noChanges",
    "share.notSet",
    "share.notePlaceholder",
    "share.openFile",
    "share.overviewCount",
    "share.paste",
    "share.privacyHint",
    "share.removed",
    "share.saveFile",
    "share.saved",
    "share.settingCount",
    "share.sharedMeta",
    "share.wrongKindAccount",
    "share.wrongKindCharacter",
    "table.addAll",
    "table.modified",
    "table.name",
    "time.daysAgo",
    "time.hoursAgo",
    "time.justNow",
    "time.minutesAgo",
    "titleBar.backups",
    "titleBar.maximize",
    "titleBar.minimize",
    "titleBar.preview",
    "titleBar.restore",
    "titleBar.settings",
    "titleBar.toggleTheme",
    "toast.applyFailed",
    "toast.backupApplied",
    "toast.backupAppliedDesc",
    "toast.backupCreated",
    "toast.backupCreatedDesc",
    "toast.backupDeleted",
    "toast.backupDeletedDesc",
    "toast.backupFailed",
    "toast.backupNotWrittenDesc",
    "toast.backupRestored",
    "toast.backupRestoredDesc",
    "toast.backupsDeleted",
    "toast.backupsDeletedDesc",
    "toast.confirmationsLoadFailed",
    "toast.confirmationsSaveFailed",
    "toast.confirmationsSaved",
    "toast.confirmationsSavedDesc",
    "toast.copyFailed",
    "toast.copyNoneWrittenDesc",
    "toast.copyPartlyWrittenDesc",
    "toast.customPathSet",
    "toast.dataRefreshed",
    "toast.dataRefreshedDesc",
    "toast.deleteFailed",
    "toast.droneGroupsLoadFailed",
    "toast.droneGroupsSaveFailed",
    "toast.droneGroupsSaved",
    "toast.droneGroupsSavedDesc",
    "toast.exportFailed",
    "toast.failureAt",
    "toast.fileSetAside",
    "toast.fileSetAsideDesc",
    "toast.fileSetAsideNotRegularDesc",
    "toast.fileSetAsideTooLargeDesc",
    "toast.folderPathNotText",
    "toast.importAnalysisFailed",
    "toast.importFailed",
    "toast.invalidTarget",
    "toast.invalidTargetDesc",
    "toast.loadDataFailed",
    "toast.noSourceSelected",
    "toast.noSourceSelectedDesc",
    "toast.pathReset",
    "toast.pathResetDesc",
    "toast.resetPathFailed",
    "toast.restoreFailed",
    "toast.setPathFailed",
    "toast.settingUpdated",
    "toast.settingUpdatedDesc",
    "toast.settingsCopied",
    "toast.settingsCopiedDesc",
    "toast.settingsExported",
    "toast.settingsExportedDesc",
    "toast.settingsExportedLeftOutDesc",
    "toast.settingsImported",
    "toast.settingsImportedDesc",
    "toast.typeMismatch",
    "toast.typeMismatchDesc",
    "toast.updateSettingFailed",
    "update.available",
    "update.checkFailed",
    "update.checkForUpdates",
    "update.download",
    "update.install",
    "update.installFailed",
    "update.installing",
    "update.later",
    "update.newVersionAvailable",
    "update.upToDate",
    "update.upToDateDesc",
    "update.updateAvailable",
    "update.version",
};

// Drops the texts and keeps the keys, copied into strings of their own. The result is a std::set
// because the parsed table has no order, while the set differences taken later need both sides
// sorted the same way.
std::set<std::string> keys_of(const ParsedTable& table)
{
    std::set<std::string> keys;
    for (const auto& entry : table)
        keys.emplace(entry.first);
    return keys;
}

// Collects the names between "%{" and "}". A multiset ignores the order, so a translation may move
// its placeholders around, but it keeps count: a text that uses a name twice does not match one
// that uses it once.
std::multiset<std::string> placeholders_of(std::string_view text)
{
    std::multiset<std::string> names;
    // The search goes on right behind the opening mark, not behind the closing brace. A nested
    // "%{a%{b}" therefore gives two names, "a%{b" and "b", so a forgotten brace shows up as a
    // difference from the other table.
    for (auto open = text.find("%{"); open != std::string_view::npos; open = text.find("%{", open + 2)) {
        const auto close = text.find('}', open + 2);
        // When no brace follows this mark, none follows a later one either, so the search can
        // stop. The unfinished placeholder is not counted.
        if (close == std::string_view::npos)
            break;
        // For "%{count}" the mark is at 0 and the brace at 7, so the name starts at 2 and is 7 - 0
        // - 2 = 5 characters long. The mark and the brace themselves are left out.
        names.emplace(text.substr(open + 2, close - open - 2));
    }
    return names;
}

// Puts each key on a line of its own, indented, for a failure message. The line break comes first,
// so the list starts below the message's heading, and an empty set adds nothing.
std::string listed(const std::set<std::string>& keys)
{
    std::string text;
    for (const auto& key : keys)
        text += "\n  " + key;
    return text;
}

// The parameter is the locale's name. Each locale runs as a test of its own, so a gap in one table
// does not hide the result for the other.
class BuiltinTable : public ::testing::TestWithParam<std::string_view> {};

// Takes the difference both ways. A key the table lacks and a key the list does not know are
// separate faults with separate messages, and a renamed key appears in both.
TEST_P(BuiltinTable, HoldsExactlyTheProgramsKeys)
{
    // The set converts the views to strings and sorts them, which gives it the same type and order
    // as the result of keys_of.
    const std::set<std::string> expected(std::begin(program_keys), std::end(program_keys));
    // Counts distinct keys and so guards the list itself. If one entry were changed into a copy of
    // another, or a comma between two entries were lost so that the compiler joined them, the set
    // would hold 482. Being an ASSERT, it stops the test before a damaged list is held against the
    // table.
    ASSERT_EQ(expected.size(), 483u);
    // Chooses between two tables only: a parameter other than "en" reads the Chinese one. A third
    // locale in the suite would need its own table chosen here.
    const auto actual = keys_of(parse_locale_table(GetParam() == "en" ? ENGLISH_TABLE : SIMPLIFIED_CHINESE_TABLE));
    std::set<std::string> missing;
    // What is in the list but not in the table. The algorithm walks both ranges once side by side
    // and is only correct when both are sorted alike, which the two sets guarantee.
    std::ranges::set_difference(expected, actual, std::inserter(missing, missing.end()));
    std::set<std::string> unknown;
    // The same with the sides exchanged: what is in the table but not in the list. The results
    // arrive in ascending order, so inserting at the end of the set is the fitting hint.
    std::ranges::set_difference(actual, expected, std::inserter(unknown, unknown.end()));
    // Both checks are EXPECT, so one run reports the missing and the unknown keys together.
    EXPECT_TRUE(missing.empty()) << missing.size() << " keys missing:" << listed(missing);
    EXPECT_TRUE(unknown.empty()) << unknown.size() << " keys no view uses:" << listed(unknown);
}

// The values become the suffixes /0 for English and /1 for Chinese in the names of the tests, in
// the order given here.
INSTANTIATE_TEST_SUITE_P(Locales, BuiltinTable, ::testing::Values("en", "zh-CN"));

// A placeholder that exists in only one language would be left unfilled there, or its value would
// be lost. Comparing the names for each key finds this without knowing which values the views
// supply.
TEST(BuiltinTables, EveryKeyHasTheSamePlaceholdersInBothTables)
{
    // Both tables are parsed once and kept, as each English key is looked up in the Chinese one.
    const auto english = parse_locale_table(ENGLISH_TABLE);
    const auto chinese = parse_locale_table(SIMPLIFIED_CHINESE_TABLE);
    // Walking the English side is enough: a key found only in the Chinese table has no partner to
    // compare with, and the key test covers it.
    for (const auto& [key, text] : english) {
        const auto other = chinese.find(key);
        if (other == chinese.end())
            continue; // reported by HoldsExactlyTheProgramsKeys
        // The multisets are compared whole. "%{done} of %{total}" matches a translation that names
        // total before done, but not one that leaves out done. The key is added to the message, as
        // the placeholder names alone would not tell which text is meant.
        EXPECT_EQ(placeholders_of(text), placeholders_of(other->second)) << key;
    }
}

// The packed form is a header up to the first semicolon, followed by entries without separators.
// Each entry gives the length of its key, a comma, the length of its text, a semicolon, and then
// key and text back to back.
TEST(BuiltinTables, ListKeysInAscendingByteOrder)
{
    for (const auto packed : {ENGLISH_TABLE, SIMPLIFIED_CHINESE_TABLE}) {
        std::vector<std::string_view> keys;
        // Walk the packed form itself: the parsed map has no order.
        std::size_t at = packed.find(';') + 1;
        // Example: in "h;3,5;a.bHello" the first entry starts at 2, its comma is at 3 and its
        // semicolon at 5. The key is the 3 bytes from 6, "a.b", and the next entry would start at
        // 6 + 3 + 5 = 14, which is the end, so the loop stops.
        while (at < packed.size()) {
            const auto comma = packed.find(',', at);
            // Searched from the comma on, so it finds the semicolon that ends the two lengths and
            // not one inside a text.
            const auto semicolon = packed.find(';', comma);
            // std::stoul takes a std::string, hence the copy. It throws when there is no number at
            // this place, so a wrong length earlier in the table tends to end the test with an
            // exception.
            const auto key_length = std::stoul(std::string(packed.substr(at, comma - at)));
            // The lengths count bytes, not characters: a Chinese character commonly takes three
            // bytes in UTF-8. A text edited by hand needs its length corrected, or each entry
            // behind it is read from the wrong place.
            const auto text_length = std::stoul(std::string(packed.substr(comma + 1, semicolon - comma - 1)));
            keys.push_back(packed.substr(semicolon + 1, key_length));
            // Jumps over the text by its length without looking into it, so a text may itself
            // contain commas, semicolons and digits.
            at = semicolon + 1 + key_length + text_length;
        }
        // string_view compares byte by byte, so capitals come before small letters:
        // "layoutEditor.windows.XmppChatChannels" stands before
        // "layoutEditor.windows.bookmarkLocationWindow". Sorting without regard to case would fail
        // here. Equal neighbours count as sorted.
        EXPECT_TRUE(std::ranges::is_sorted(keys));
    }
}

// Tells whether a character belongs to Chinese writing, its punctuation included, so that a comma
// next to a full-width bracket is judged like one next to an ideograph.
bool is_chinese(QChar c)
{
    const auto code = c.unicode();
    // The Unicode ranges in turn: ideographs, CJK symbols and punctuation such as U+3002, and
    // full-width forms such as the comma U+FF0C. The ellipsis U+2026 lies in none of them. A QChar
    // is one UTF-16 unit, so rarer characters stored as surrogate pairs are not recognised.
    return (code >= 0x3400 && code <= 0x9fff) || (code >= 0x3000 && code <= 0x303f) ||
           (code >= 0xff00 && code <= 0xffef);
}

// Chinese texts take full-width quotes and punctuation; a menu item's trailing "..." is the one ASCII run kept.
TEST(BuiltinTables, ChineseTextsUseFullWidthQuotesAndPunctuation)
{
    // Only the Chinese table is read, since the English one uses ASCII punctuation as a matter of
    // course.
    for (const auto& [key, text] : parse_locale_table(SIMPLIFIED_CHINESE_TABLE)) {
        // The length is passed along, so the conversion does not depend on a terminating zero.
        // Working in QChar makes a neighbour one character away, where in UTF-8 it would be
        // several bytes. Turning "..." into one ellipsis first keeps its dots from being taken for
        // full stops after a Chinese character.
        const auto chinese = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
                                 .replace(QStringLiteral("..."), QStringLiteral("\u2026"));
        // Straight quotes are refused anywhere in the text, also between Latin letters, unlike the
        // comma and the full stop below.
        EXPECT_FALSE(chinese.contains(u'"') || chinese.contains(u'\'')) << key << ": " << text;
        for (qsizetype at = 0; at < chinese.size(); ++at) {
            // Of the remaining ASCII punctuation only these two are examined; other marks are
            // passed over.
            if (chinese[at] != u',' && chinese[at] != u'.')
                continue;
            // A mark counts as Chinese punctuation when either neighbour is Chinese. "1,000" and
            // "v1.0" pass, because digits stand on both sides, while a comma between two Chinese
            // words fails. The position is tested before each access, so a mark at the very start
            // or end looks at its one neighbour only.
            const bool beside_chinese =
                (at > 0 && is_chinese(chinese[at - 1])) || (at + 1 < chinese.size() && is_chinese(chinese[at + 1]));
            // Checked for each mark, so a text with several of them is reported once for each,
            // together with its key.
            EXPECT_FALSE(beside_chinese) << key << ": " << text;
        }
    }
}

} // namespace
} // namespace corvel::i18n
