#include "formation_editor/inspector.hpp"

#include "formation_editor/formation_editor.hpp"
#include "i18n/i18n.hpp"
#include "ui/builders.hpp"
#include "ui/icon_button.hpp"
#include "ui/metrics.hpp"
#include "ui/themed_style.hpp"

#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace corvel::formation_editor {
namespace {

constexpr int PANE_WIDTH = 360;

QString text_of(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

} // namespace

FormationInspector::FormationInspector(FormationEditor& editor, QWidget* parent) : QFrame(parent), editor_(editor)
{
    setObjectName(QStringLiteral("formation-inspector"));
    setFixedWidth(PANE_WIDTH);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(1, 0, 0, 0); // room for the left border
    column->setSpacing(0);

    no_selection_ = new QLabel(translate("formationEditor.noSelection"));
    no_selection_->setObjectName(QStringLiteral("no-selection"));
    no_selection_->setAlignment(Qt::AlignCenter);
    column->addWidget(no_selection_, 1);

    body_ = new QWidget;
    auto* body = new QVBoxLayout(body_);
    body->setContentsMargins(ui::rem(1), ui::rem(0.75), ui::rem(1), ui::rem(0.75));
    body->setSpacing(ui::rem(0.5));
    auto* header = new QHBoxLayout;
    header->setSpacing(ui::rem(0.25));
    header->addWidget(&editor_.name_input(), 1);
    auto* duplicate = new ui::IconButton("duplicate-formation", "icons/copy.svg", "formationEditor.duplicate");
    auto* remove = new ui::IconButton("delete-formation", "icons/trash.svg", "formationEditor.deleteFormation");
    connect(duplicate, &QToolButton::clicked, &editor_, &FormationEditor::duplicate_formation);
    connect(remove, &QToolButton::clicked, &editor_, &FormationEditor::delete_formation);
    header->addWidget(duplicate);
    header->addWidget(remove);
    body->addLayout(header);

    body->addWidget(ui::section_header(translate("formationEditor.probes")));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(ui::rem(0.375));
    grid->setVerticalSpacing(ui::rem(0.25));
    auto mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(12);
    for (std::size_t column_index = 0; column_index < AXIS_OPTIONS.size(); ++column_index) {
        const auto& option = AXIS_OPTIONS[column_index];
        auto* heading = new QLabel(text_of(option.plus) + QLatin1Char('/') + text_of(option.minus));
        heading->setObjectName(QStringLiteral("axis-heading"));
        heading->setAlignment(Qt::AlignCenter);
        grid->addWidget(heading, 0, static_cast<int>(column_index) + 1);
    }
    for (std::size_t row = 0; row < MAX_PROBES; ++row) {
        auto* index = new QLabel(QString::number(row + 1));
        index->setObjectName(QStringLiteral("probe-index"));
        index->setFont(mono);
        grid->addWidget(index, static_cast<int>(row) + 1, 0);
        for (std::size_t column_index = 0; column_index < AXIS_OPTIONS.size(); ++column_index) {
            auto& input = editor_.probe_input(row, column_index);
            input.setFont(mono);
            grid->addWidget(&input, static_cast<int>(row) + 1, static_cast<int>(column_index) + 1);
        }
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(3, 1);
    body->addLayout(grid);
    body->addStretch(1);
    column->addWidget(body_, 1);

    ui::style_with_theme(*this, [](const ui::ThemeColors& colours) {
        return QStringLiteral("QFrame#formation-inspector { border-left: 1px solid %1; }"
                              " QLabel#no-selection, QLabel#axis-heading, QLabel#probe-index { color: %2;"
                              " font-size: %3px; }")
            .arg(ui::css(colours.border), ui::css(colours.muted_foreground), QString::number(ui::SMALL_TEXT_PX));
    });
    sync();
}

void FormationInspector::sync()
{
    const bool selected = editor_.selected_formation() != nullptr;
    body_->setVisible(selected);
    no_selection_->setVisible(!selected);
}

} // namespace corvel::formation_editor
