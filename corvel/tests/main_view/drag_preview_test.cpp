/*
 * Checks what a dragged row shows and carries. DragPreview paints a chip with avatar and name, and
 * gives a pixmap and hot spot in two forms, with and without compositing; FileOrBackupMime carries
 * the file or backup to the drop target. make_row_drag joins the two, and its result is compared
 * with a preview built separately from the same item, portrait and grab point. The helpers return
 * equal values on every call, so an item can be built again for the comparison.
 */
#include "corvel/tests/testing/qt_application.hpp"
#include "main_view/drag_preview.hpp"
#include "main_view/file_or_backup_mime.hpp"
#include "main_view/row_drag.hpp"

#include <QDrag>
#include <QLabel>

#include <gtest/gtest.h>

namespace corvel::main_view {
namespace {

using corvel_core::SettingsKind;

corvel_core::SettingsFile character_file()
{
    corvel_core::SettingsFile file;
    file.path = "/eve/settings_Default/core_char_91000001.dat";
    file.id = "91000001";
    file.display_name = "Aria Voss with a rather long name that is never cut";
    file.kind = SettingsKind::Char;
    return file;
}

corvel_core::BackupEntry backup()
{
    corvel_core::BackupEntry entry;
    entry.name = "before-raid";
    entry.path = "/eve/settings_Default/backups/before-raid_user_1001_100.bak";
    entry.kind = SettingsKind::User;
    return entry;
}

// Larger than the 20 px avatar, so it has to be scaled down, and in a format without transparency.
QImage portrait()
{
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::red);
    return image;
}

class DragPreviewTest : public ::testing::Test {
protected:
    // Qt needs an application object before the first widget or pixmap is made.
    DragPreviewTest() { (void)testing::qt_application(); }
};

TEST_F(DragPreviewTest, ShowsTheAvatarAndTheWholeName)
{
    const DragPreview file_preview(FileOrBackup(character_file()), QPointF(10, 5), portrait());
    EXPECT_EQ(file_preview.label(), QString::fromStdString(character_file().display_name));
    EXPECT_EQ(file_preview.kind(), SettingsKind::Char);
    const auto* avatar = file_preview.chip().findChild<QLabel*>(QStringLiteral("avatar"));
    ASSERT_NE(avatar, nullptr);
    // The property names what the avatar displays: the portrait if one was given, otherwise an
    // icon path, as for the backup below.
    EXPECT_EQ(avatar->property("shows").toString(), QStringLiteral("portrait"));
    EXPECT_EQ(avatar->size(), QSize(20, 20));
    const auto* name = file_preview.chip().findChild<QLabel*>(QStringLiteral("drag-label"));
    ASSERT_NE(name, nullptr);
    // No width limit: the label is as wide as its whole text.
    EXPECT_GE(name->width(), name->fontMetrics().horizontalAdvance(name->text()));

    const DragPreview backup_preview(FileOrBackup(backup()), QPointF(0, 0), std::nullopt);
    EXPECT_EQ(backup_preview.label(), QStringLiteral("before-raid"));
    EXPECT_EQ(backup_preview.chip().findChild<QLabel*>(QStringLiteral("avatar"))->property("shows").toString(),
              QStringLiteral("icons/user.svg"));
}

TEST_F(DragPreviewTest, TheChipSitsBesideThePointerWhereverTheRowWasGrabbed)
{
    QWidget row;
    row.resize(600, 44);
    // One grab near the left edge and one near the right: the chip has to follow the pointer, not
    // the row.
    for (const QPoint grabbed : {QPoint(4, 4), QPoint(580, 30)}) {
        // The drag is never started, so the test owns it and deletes it before the row goes away.
        const std::unique_ptr<QDrag> drag(
            make_row_drag(row, RowDrag{FileOrBackup(character_file()), portrait()}, grabbed));
        const auto* source = FileOrBackupMime::source_of(drag->mimeData());
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->path(), character_file().path);
        EXPECT_EQ(drag->hotSpot(), grabbed);

        // The pixmap's top-left corner is the row's; the chip starts 8 px right of and below the pointer.
        DragPreview preview(FileOrBackup(character_file()), QPointF(grabbed), portrait());
        const auto pixmap = preview.pixmap(true);
        // Grabbed at (4, 4) the chip starts at (12, 12), and grabbed at (580, 30) it starts at
        // (588, 38).
        EXPECT_EQ(preview.chip().geometry().topLeft() - drag->hotSpot(), QPoint(8, 8)) << grabbed.x();
        EXPECT_EQ(drag->pixmap().deviceIndependentSize(), pixmap.deviceIndependentSize());
        const auto image = pixmap.toImage();
        // Chip geometry is in logical pixels and the image in device pixels. At a ratio of 2, the
        // logical point (50, 20) is read at (100, 40).
        const qreal ratio = pixmap.devicePixelRatio();
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "outside the chip the pixmap is see-through";
        const auto chip = preview.chip().geometry();
        EXPECT_EQ(qAlpha(image.pixel(chip.center() * ratio)), 255);
        // Three pixels below the chip the shadow must be partly see-through, neither missing nor
        // solid.
        const int shadow = qAlpha(image.pixel(QPoint(chip.center().x(), chip.bottom() + 3) * ratio));
        EXPECT_GT(shadow, 0) << "the shadow under the chip";
        EXPECT_LT(shadow, 255);
    }
}

// Where the desktop cannot composite, see-through pixels would show as a block over the list: the picture is the
// opaque chip alone, and the hot spot still puts it 8 px right of and below the pointer.
TEST_F(DragPreviewTest, WithoutCompositingThePictureIsTheOpaqueChipAlone)
{
    for (const QPointF grabbed : {QPointF(4, 4), QPointF(580, 30)}) {
        DragPreview preview(FileOrBackup(character_file()), grabbed, portrait());
        const auto pixmap = preview.pixmap(false);
        const auto chip = preview.chip().geometry();
        EXPECT_EQ(pixmap.deviceIndependentSize(), QSizeF(chip.size()));
        // The hot spot lies outside the picture. The picture is placed at the pointer minus the
        // hot spot, so a pointer at (4, 4) puts it at (12, 12), where the composited chip would
        // be.
        EXPECT_EQ(preview.hot_spot(false), QPoint(-8, -8));
        const auto image = pixmap.toImage();
        // The corners are where a rounded outline would leave see-through pixels. They are image
        // coordinates, so no pixel ratio is applied.
        for (const QPoint corner : {QPoint(0, 0), QPoint(image.width() - 1, 0), QPoint(0, image.height() - 1),
                                    QPoint(image.width() - 1, image.height() - 1)})
            EXPECT_EQ(qAlpha(image.pixel(corner)), 255) << corner.x() << "," << corner.y();
        // One preview answers for both forms; the composited one keeps the grab point as its hot
        // spot.
        EXPECT_EQ(preview.hot_spot(true), grabbed.toPoint());
    }
}

TEST_F(DragPreviewTest, OnlyTheFileOrBackupPayloadIsRecognised)
{
    QMimeData text;
    // Plain text naming a settings file must not pass as a payload, even though the path looks
    // right.
    text.setText(QStringLiteral("/eve/settings_Default/core_char_91000001.dat"));
    EXPECT_EQ(FileOrBackupMime::source_of(&text), nullptr);
    // Null input is allowed and yields null.
    EXPECT_EQ(FileOrBackupMime::source_of(nullptr), nullptr);
    const FileOrBackupMime payload{FileOrBackup(backup())};
    ASSERT_NE(FileOrBackupMime::source_of(&payload), nullptr);
    EXPECT_TRUE(FileOrBackupMime::source_of(&payload)->is_backup());
    // The payload also announces its format, for code that asks for formats and not for the
    // source.
    EXPECT_TRUE(payload.hasFormat(FileOrBackupMime::format()));
}

} // namespace
} // namespace corvel::main_view
