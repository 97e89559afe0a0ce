/*
 * Builds the naming step's page and keeps it in line with the current pattern. The constructor
 * lays out the style cards, the custom pattern field with its status line, and the token list;
 * ticks, samples and status text stay blank until `sync` fills them. A click on a card only hands
 * its pattern to `on_style`; the page itself changes nothing then. `sync` takes the pattern
 * together with its validation and redraws from these, so it has to run again after each change of
 * the pattern.
 */
#include "drone_groups/naming_page.hpp"

#include "i18n/i18n.hpp"
#include "ui/builders.hpp"
#include "ui/choice_card.hpp"
#include "ui/elided_label.hpp"
#include "ui/icons.hpp"
#include "ui/metrics.hpp"
#include "ui/plain_labels.hpp"
#include "ui/style_sheet.hpp"
#include "ui/theme.hpp"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace corvel::drone_groups {
namespace {

void append_to_header(QWidget& header, QWidget* widget)
{
    // The cast is unchecked: it relies on the header having a QHBoxLayout, as a null or other
    // layout would be undefined behaviour here.
    static_cast<QHBoxLayout*>(header.layout())->addWidget(widget);
}

} // namespace

void set_check_indicator(QWidget& indicator, bool checked)
{
    // The indicator must really be a QLabel, since the cast does not test it.
    auto& label = static_cast<QLabel&>(indicator);
    ui::set_style_property(label, "role", checked ? "check-on" : "check-off");
    if (checked)
        label.setPixmap(ui::icon_pixmap("icons/check.svg", ui::theme().background, ui::ICON_SIZE_XSMALL,
                                        label.devicePixelRatioF()));
    else
        label.setPixmap(QPixmap());
}

NamingPage::NamingPage(QLineEdit& pattern_input, const std::function<void(std::string_view pattern)>& on_style,
                       QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(ui::rem(1.25));

    auto* styles = new QVBoxLayout;
    styles->setSpacing(ui::rem(0.5));
    styles->addWidget(ui::section_header(translate("droneGroups.styles")));
    auto* cards = new QHBoxLayout;
    cards->setSpacing(ui::rem(0.5));
    for (std::size_t i = 0; i < NAMING_STYLES.size(); ++i) {
        const auto style = NAMING_STYLES[i];
        // The handler and the style are captured by value, because the card outlives both the
        // constructor's reference parameter and the loop variable.
        auto* card = new ui::ChoiceCard([on_style, style] { on_style(style.pattern); });
        card->setObjectName(QStringLiteral("drone-style-") + ui::from_utf8(style.key));
        auto* card_column = new QVBoxLayout(card);
        card_column->setContentsMargins(ui::rem(0.75), ui::rem(0.75), ui::rem(0.75), ui::rem(0.75));
        card_column->setSpacing(ui::rem(0.25));
        auto* header = new QHBoxLayout;
        header->setContentsMargins(0, 0, 0, ui::rem(0.25));
        header->addWidget(ui::plain_label(translate("droneGroups.style." + std::string(style.key)), "card-label"), 1);
        auto* tick = ui::check_indicator(false);
        header->addWidget(tick);
        card_column->addLayout(header);
        auto* samples = new QVBoxLayout;
        samples->setSpacing(ui::rem(0.25));
        card_column->addLayout(samples);
        // Takes up the spare height, so the header and samples stay at the top when a neighbouring
        // card is taller.
        card_column->addStretch(1);
        cards->addWidget(card, 1);
        // Index i must stay that of `NAMING_STYLES`: `sync` pairs cards and styles by it.
        cards_[i] = {card, tick, samples};
    }
    styles->addLayout(cards);
    column->addLayout(styles);

    auto* custom = new QVBoxLayout;
    custom->setSpacing(ui::rem(0.5));
    auto* custom_header = ui::section_header(translate("droneGroups.custom"));
    custom_tick_ = ui::check_indicator(false);
    append_to_header(*custom_header, custom_tick_);
    custom->addWidget(custom_header);
    // The field comes from outside, but from here on the page is its parent and deletes it along
    // with itself. Code that still needs the field after the page is gone must reparent it first.
    pattern_input.setParent(this);
    pattern_input.setObjectName(QStringLiteral("drone-pattern"));
    pattern_input.setProperty("sizing", "small");
    custom->addWidget(&pattern_input);
    status_ = new ui::ElidedLabel;
    status_->setObjectName(QStringLiteral("drone-pattern-status"));
    custom->addWidget(status_);
    column->addLayout(custom);

    auto* tokens = new QFrame;
    tokens->setProperty("role", "token-panel");
    tokens->setAttribute(Qt::WA_StyledBackground);
    auto* token_column = new QVBoxLayout(tokens);
    token_column->setContentsMargins(ui::rem(0.75), ui::rem(0.75), ui::rem(0.75), ui::rem(0.75));
    token_column->setSpacing(ui::rem(0.5));
    auto* token_grid = new QGridLayout;
    token_grid->setHorizontalSpacing(ui::rem(0.5));
    token_grid->setVerticalSpacing(ui::rem(0.25));
    for (std::size_t i = 0; i < PATTERN_TOKENS.size(); ++i) {
        const auto token = std::string(PATTERN_TOKENS[i]);
        auto* row = new QHBoxLayout;
        row->setSpacing(ui::rem(0.5));
        auto* shown = ui::plain_label(ui::from_utf8("{" + token + "}"), "token");
        // One width for the token names lets the descriptions start at the same x in each column.
        shown->setFixedWidth(64);
        row->addWidget(shown);
        auto* description = new ui::ElidedLabel(translate("droneGroups.tokens." + token));
        description->setProperty("role", "token-description");
        row->addWidget(description, 1);
        // Fills two columns row by row: index 3, "speed", lands in row 1, column 1, and six tokens
        // take three rows.
        token_grid->addLayout(row, static_cast<int>(i / 2), static_cast<int>(i % 2));
    }
    token_grid->setColumnStretch(0, 1);
    token_grid->setColumnStretch(1, 1);
    token_column->addLayout(token_grid);
    auto* optional_hint = ui::plain_label(translate("droneGroups.optionalHint"), "muted-small");
    optional_hint->setWordWrap(true);
    token_column->addWidget(optional_hint);
    column->addWidget(tokens);

    auto* naming_hint = ui::plain_label(translate("droneGroups.namingHint"), "muted-small");
    naming_hint->setWordWrap(true);
    column->addWidget(naming_hint);
    column->addStretch(1);
}

void NamingPage::sync(const Presets& presets, std::string_view pattern,
                      const std::expected<void, corvel_core::PatternError>& validation)
{
    // Null when the pattern equals no ready style; then no card is active and the custom tick is
    // set instead.
    const auto* active = active_style(pattern);
    const auto samples = sample_presets(presets);
    for (std::size_t i = 0; i < cards_.size(); ++i) {
        auto& card = cards_[i];
        // Comparing addresses works because `active_style` points into this same array.
        const bool is_active = active == &NAMING_STYLES[i];
        ui::set_style_property(*card.frame, "active", is_active);
        set_check_indicator(*card.tick, is_active);
        // `takeAt` passes ownership of the item to the caller, and deleting a layout item does not
        // delete its widget. The widget therefore goes first, while the item can still be asked
        // for it. The loop ends when the layout is empty, which it already is on the first sync.
        while (auto* item = card.samples->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        for (const auto* sample : samples) {
            // Samples use the card's own pattern, not the typed one, so they stay readable while
            // the custom pattern is invalid.
            auto* line = new ui::ElidedLabel(
                ui::from_utf8(corvel_core::render_drone_group_name(*sample, NAMING_STYLES[i].pattern)));
            line->setProperty("role", "muted-small");
            card.samples->addWidget(line);
        }
    }
    set_check_indicator(*custom_tick_, active == nullptr);
    // `validation` must be the result for this very `pattern`: on success the pattern is rendered
    // without another check.
    status_->setText(pattern_status(presets, pattern, validation));
    ui::set_style_property(*status_, "role", validation ? "muted-small" : "danger-small");
}

} // namespace corvel::drone_groups
