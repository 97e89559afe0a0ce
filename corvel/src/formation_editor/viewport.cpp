/*
 * Lays out and paints the 3-D pane: a banded gradient, the scanner drawing on top, and child
 * widgets floating over both. The toolbar, the information and the hint are in no layout of the
 * pane; place_overlays positions them by hand. Camera and document changes both lead to sync,
 * which refreshes the texts, the chips and the cursor, places the overlays and asks for a repaint.
 * The painter is told how much of the top and bottom the overlays take.
 */
#include "formation_editor/viewport.hpp"

#include "formation_editor/formation_editor.hpp"
#include "formation_editor/scanner_painter.hpp"
#include "formation_editor/units.hpp"
#include "formation_editor/view_camera.hpp"
#include "i18n/i18n.hpp"
#include "ui/icon_button.hpp"
#include "ui/icons.hpp"
#include "ui/metrics.hpp"
#include "ui/option_chips.hpp"
#include "ui/theme.hpp"
#include "ui/wheel_delta.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace corvel::formation_editor {
namespace {

// Qt's raster engine hands fills of 96 scanlines or more to its thread pool, which costs more than the fill.
constexpr int BAND_HEIGHT = 40;

QStringList view_labels()
{
    return {translate("formationEditor.viewTop"), translate("formationEditor.viewFront"),
            translate("formationEditor.viewSide")};
}

// No value when the camera matches no preset, which leaves the strip without a chosen chip, for
// instance after an orbit.
std::optional<int> current_chip(const ViewCamera& camera)
{
    const auto preset = current_view_preset(camera);
    return preset ? std::optional<int>(static_cast<int>(*preset)) : std::nullopt;
}

// The greys of the pane, by theme mode.
struct PaneColours {
    QColor panel_border;
    QColor panel;
    QColor gradient_top;
    QColor gradient_bottom;
    QColor info;
    QColor formation_name;
};

PaneColours pane_colours(bool dark)
{
    // With hue and saturation at zero only lightness and alpha count, so every colour here is a
    // pure grey.
    const auto grey = [](float lightness, float alpha) { return QColor::fromHslF(0, 0, lightness, alpha); };
    if (dark)
        return {grey(1.0f, 0.12f), grey(0.0f, 0.45f), grey(0.098f, 1), grey(0.024f, 1), grey(1.0f, 0.7f), grey(1, 1)};
    return {grey(0.6f, 0.4f), grey(1.0f, 0.7f), grey(0.94f, 1), grey(0.83f, 1), grey(0.25f, 0.8f), grey(0.09f, 1)};
}

bool dark_mode()
{
    return ui::Theme::instance().mode() == ui::ThemeMode::Dark;
}

// The first arg call fills %1 to %4 in one go; each later one takes the lowest marker left, so
// their order matters: %5 is the radius, %6 the vertical and %7 the horizontal padding. The
// colours are read from the theme at each call, so the sheet has to be built anew when the mode
// changes.
QString pane_sheet()
{
    const auto c = pane_colours(dark_mode());
    return QStringLiteral("QFrame#viewport-toolbar { background: %1; border: 1px solid %2; border-radius: 8px; }"
                          "QWidget#viewport-toolbar-divider { background: %2; }"
                          "QLabel#viewport-hint { background: %1; border: 1px solid %2; border-radius: %5px;"
                          " color: %3; font-size: 11px; padding: %6px %7px; }"
                          "QWidget#viewport-info QLabel { color: %3; }"
                          "QLabel#viewport-formation-name { color: %4; }")
        .arg(ui::css(c.panel), ui::css(c.panel_border), ui::css(c.info), ui::css(c.formation_name))
        .arg(ui::rem(0.5) + 1)
        .arg(ui::rem(0.25))
        .arg(ui::rem(0.75));
}

QLabel* info_line(const char* id, int pixel_size)
{
    auto* label = new QLabel;
    label->setObjectName(QString::fromUtf8(id));
    // Plain text, so a formation name that contains markup is shown as typed and not rendered.
    label->setTextFormat(Qt::PlainText);
    label->setFont(ui::monospace_font(pixel_size));
    return label;
}

} // namespace

// Builds the overlays first, then connects the signals, then fills in texts and state; sync and
// place_overlays use every overlay without a null check.
FormationViewport::FormationViewport(FormationEditor& editor, QWidget* parent) : QWidget(parent), editor_(editor)
{
    setObjectName(QStringLiteral("scanner"));
    // Promises Qt that paintEvent covers every pixel, so Qt does not clear the background first.
    // The gradient bands keep that promise by reaching over the full width and height.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, move events arrive only while a button is held, and hovering could not be
    // followed.
    setMouseTracking(true);
    setMinimumWidth(0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    auto* toolbar = new QFrame(this);
    toolbar_ = toolbar;
    toolbar->setObjectName(QStringLiteral("viewport-toolbar"));
    toolbar->setAttribute(Qt::WA_StyledBackground);
    // A press between the controls starts no orbit.
    toolbar->setAttribute(Qt::WA_NoMousePropagation);
    auto* row = new QHBoxLayout(toolbar);
    row->setContentsMargins(ui::rem(0.125), ui::rem(0.125), ui::rem(0.125), ui::rem(0.125));
    row->setSpacing(ui::rem(0.125));
    views_ = ui::option_chips(QStringLiteral("views"), view_labels(), current_chip(camera_),
                              [this](int index) { view_preset_picked(index); });
    views_->setFixedWidth(180);
    row->addWidget(views_);
    auto* divider = new QWidget;
    divider->setObjectName(QStringLiteral("viewport-toolbar-divider"));
    divider->setAttribute(Qt::WA_StyledBackground);
    divider->setFixedSize(1, ui::rem(1));
    row->addSpacing(ui::rem(0.125));
    row->addWidget(divider);
    row->addSpacing(ui::rem(0.125));
    auto* reset = new ui::IconButton("view-reset", "icons/rotate-ccw.svg", "formationEditor.resetView");
    reset->setIconSize(QSize(ui::ICON_SIZE_SMALL, ui::ICON_SIZE_SMALL));
    reset->setFixedSize(24, 24);
    connect(reset, &QToolButton::clicked, this, &FormationViewport::reset_view);
    row->addWidget(reset);

    // The texts over the drawing let the pointer through to it.
    info_ = new QWidget(this);
    info_->setObjectName(QStringLiteral("viewport-info"));
    info_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* column = new QVBoxLayout(info_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(ui::rem(0.125));
    formation_name_ = info_line("viewport-formation-name", ui::rem(0.875));
    probe_count_ = info_line("viewport-probe-count", 10);
    zoom_ = info_line("viewport-zoom", 10);
    column->addWidget(formation_name_);
    column->addWidget(probe_count_);
    column->addWidget(zoom_);

    hint_ = new QLabel(this);
    hint_->setObjectName(QStringLiteral("viewport-hint"));
    hint_->setTextFormat(Qt::PlainText);
    hint_->setAttribute(Qt::WA_TransparentForMouseEvents);
    hint_->setAlignment(Qt::AlignCenter);
    // A narrow view wraps the hint rather than cutting it.
    hint_->setWordWrap(true);

    ui::style_with_theme(*this, [](const ui::ThemeColors&) { return pane_sheet(); });
    // sync must not emit camera_changed or change the document, or it would call itself through
    // these connections.
    connect(this, &FormationViewport::camera_changed, this, &FormationViewport::sync);
    connect(&editor_.document(), &FormationDocument::changed, this, &FormationViewport::sync);
    // Texts come first: sync_texts measures the hint's width, which the placement in both calls
    // needs.
    sync_texts();
    sync();
}

FormationViewport::~FormationViewport() = default;

void FormationViewport::sync()
{
    const auto& camera = camera_;
    views_->set_selected(current_chip(camera));
    const auto* formation = editor_.document().selected_formation();
    // The full name is kept as a property because the label's own text may be elided;
    // place_overlays cuts it afresh from here whenever the room changes.
    formation_name_->setProperty("full-name",
                                 formation != nullptr ? QString::fromStdString(formation->name) : QString());
    probe_count_->setText(translate("formationEditor.probesCount",
                                    {{"count", QString::number(formation != nullptr ? formation->probes.size() : 0)}}));
    // Rounded to a whole percent before formatting, so a zoom of 1.234 reads 123 and shows no
    // decimals.
    zoom_->setText(
        translate("formationEditor.zoomPercent", {{"percent", format_number(std::round(camera.zoom * 100))}}));
    // Follows the new texts, since the overlays' sizes depend on them.
    place_overlays();
    // A drag in progress outranks a hovered probe, so the closed hand stays while the pointer
    // passes over probes.
    if (orbiting())
        setCursor(Qt::ClosedHandCursor);
    else if (editor_.document().hovered_probe())
        setCursor(Qt::PointingHandCursor);
    else
        setCursor(Qt::OpenHandCursor);
    update();
}

void FormationViewport::sync_texts()
{
    views_->set_labels(view_labels());
    hint_->setText(translate("formationEditor.viewportHint"));
    // Wrapping is switched off for the measurement, because a wrapping label's size hint describes
    // a folded block and not the length of the single line. place_overlays uses this length as the
    // hint's greatest width.
    hint_->setWordWrap(false);
    hint_line_width_ = hint_->sizeHint().width();
    hint_->setWordWrap(true);
    place_overlays();
}

void FormationViewport::place_overlays()
{
    const int edge = ui::rem(1);
    const int top = ui::rem(0.75);
    // The toolbar has to take its final size first: its width centres it, and its left edge sets
    // the room for the name.
    toolbar_->adjustSize();
    toolbar_->move((width() - toolbar_->width()) / 2, top);
    // The name stays clear of the view chips: elided in the room left of them, or, where that room is too small for
    // a few letters, the information goes below them.
    const int gap = ui::rem(0.75);
    // The room between the left margin and the toolbar, less a gap. In a pane 600 wide with a
    // toolbar of 240, a margin of 16 and a gap of 12, the toolbar starts at 180 and 152 remain.
    const int beside = toolbar_->x() - gap - edge;
    // Fewer than about ten average letters count as too little. A toolbar wider than the pane
    // makes the room negative, which also ends up here.
    const bool below = beside < 10 * formation_name_->fontMetrics().averageCharWidth();
    const int room = std::max(0, below ? width() - 2 * edge : beside);
    const auto name = formation_name_->property("full-name").toString();
    const auto shown = formation_name_->fontMetrics().elidedText(name, Qt::ElideRight, room);
    // Sets the text only when it differs, as this runs on every resize and sync.
    if (formation_name_->text() != shown)
        formation_name_->setText(shown);
    formation_name_->setToolTip(shown != name ? name : QString());
    info_->adjustSize();
    // For a QRect, bottom() is the last row inside it, so the 1 leads to the first row below the
    // toolbar.
    info_->move(edge, below ? toolbar_->geometry().bottom() + 1 + ui::rem(0.5) : top);
    const int hint_room = std::max(0, width() - 2 * edge);
    // One line if it fits, else the width of the pane without its margins. The height is then
    // asked for that width, so a wrapped hint grows, and the move after it keeps its lower edge at
    // the same distance from the bottom.
    const int hint_width = std::min(hint_line_width_, hint_room);
    hint_->setFixedSize(hint_width, hint_->heightForWidth(hint_width));
    hint_->move((width() - hint_width) / 2, height() - top - hint_->height());
}

void FormationViewport::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const auto colours = pane_colours(dark_mode());
    // Spans the whole height and not one band, so the bands join without a visible seam.
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, colours.gradient_top);
    gradient.setColorAt(1, colours.gradient_bottom);
    // The last band is cut to what is left: a height of 100 is filled as 40, 40 and 20.
    for (int top = 0; top < height(); top += BAND_HEIGHT)
        painter.fillRect(QRect(0, top, width(), std::min(BAND_HEIGHT, height() - top)), gradient);

    const auto& document = editor_.document();
    const auto* formation = document.selected_formation();
    // The values go in by position, so their order must match the struct's fields. The formation
    // is copied into the input, or left absent when none is selected. The last two are the heights
    // covered at the top, down to the toolbar's lower edge, and at the bottom, up from the pane's
    // edge to the hint's top.
    const ScannerPaintInput input{document.selected_probe(),
                                  document.hovered_probe(),
                                  formation != nullptr ? std::optional<Formation>(*formation) : std::nullopt,
                                  translate("formationEditor.launchCenter"),
                                  view_bounds_,
                                  camera_,
                                  static_cast<float>(toolbar_->geometry().bottom() + 1),
                                  static_cast<float>(height() - hint_->geometry().top())};
    paint_scanner(painter, {0, 0, static_cast<float>(width()), static_cast<float>(height())}, input);
}

void FormationViewport::resizeEvent(QResizeEvent* event)
{
    // The overlays are in no layout, so nothing but this call moves them when the pane changes
    // size.
    QWidget::resizeEvent(event);
    place_overlays();
}

void FormationViewport::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // Both are needed: sync_texts renews the chip labels and the hint and measures the hint
        // again, while the probe count and the zoom line are translated in sync.
        sync_texts();
        sync();
    }
    QWidget::changeEvent(event);
}

} // namespace corvel::formation_editor
