/*
 * Builds a fixed-size dialog whose widgets edit an ExportPanel, which holds the chosen format and
 * source. The user's choices flow from the radio buttons and the picker into the panel, and the
 * export button asks the panel to export. Library signals run the other way: showChoices refills
 * the picker from the panel's current choices and drops a source no longer among them. The
 * constructor measures the wrapped texts before it fixes the height, and calls showChoices last,
 * once the picker exists.
 */
#include "ui/export/ExportSheet.h"

#include "library/Library.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The text wraps, so the label's height depends on its width; the constructor settles that height
// once the layout has given the label a width.
QLabel* captionLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    label->setFont(font);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

} // namespace

ExportSheet::ExportSheet(Library& library, Defaults& defaults, std::optional<QString> sourceID, QWidget* parent)
    : QDialog(parent), library_(library), panel_(library, defaults, std::move(sourceID))
{
    setObjectName(QStringLiteral("exportSheet"));
    setWindowTitle(tr("Export Bookmarks"));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(420);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(16);

    auto* title = new QLabel(tr("Export Bookmarks"), this);
    QFont headline = title->font();
    headline.setBold(true);
    title->setFont(headline);
    layout->addWidget(title);

    // Labels in the first column, the pickers in the second; each format's description under its title.
    auto* form = new QGridLayout;
    form->setHorizontalSpacing(10);
    form->setVerticalSpacing(2);
    form->setColumnStretch(1, 1);
    from_ = new QComboBox(this);
    from_->setObjectName(QStringLiteral("from"));
    from_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto* fromLabel = new QLabel(tr("From:"), this);
    fromLabel->setBuddy(from_);
    form->addWidget(fromLabel, 0, 0);
    form->addWidget(from_, 0, 1, Qt::AlignLeft);
    form->setRowMinimumHeight(1, 12);
    form->addWidget(new QLabel(tr("Format:"), this), 2, 0);

    formats_ = new QButtonGroup(this);
    // A format's index in this list is also its button's id, which lets the click handler turn an
    // id back into a format.
    const QList<BookmarkExport> cases = BookmarkExport::allCases();
    QList<QLabel*> descriptions;
    const int indent = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) +
                       style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing);
    // Each format takes three rows: button, description and an 8 pixel gap. The first uses rows 2
    // to 4, so its button stands beside the "Format:" label, and the second starts at row 5.
    int row = 2;
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const ExportPanel::FormatText text = ExportPanel::text(cases.at(i));
        auto* button = new QRadioButton(text.title, this);
        button->setObjectName(cases.at(i).rawValue());
        button->setChecked(cases.at(i) == panel_.format());
        formats_->addButton(button, static_cast<int>(i));
        form->addWidget(button, row++, 1);
        QLabel* description = captionLabel(text.description, this);
        // Under the button's text, not under its indicator.
        description->setContentsMargins(indent, 0, 0, 0);
        descriptions.append(description);
        form->addWidget(description, row++, 1);
        form->setRowMinimumHeight(row++, 8);
    }
    layout->addLayout(form);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    // Push buttons in a dialog are auto-default, so without this Enter would cancel while this
    // button has the focus instead of exporting.
    cancel->setAutoDefault(false);
    buttons->addWidget(cancel);
    auto* exportButton = new QPushButton(tr("Export\u2026"), this);
    exportButton->setObjectName(QStringLiteral("export"));
    exportButton->setDefault(true);
    buttons->addWidget(exportButton);
    layout->addLayout(buttons);
    // Wrapped descriptions need the height that goes with the fixed width: lay out once at that width,
    // then keep each description as tall as its lines.
    resize(width(), layout->totalSizeHint().height());
    // Applies the geometry now, before the dialog is shown, because the loop reads each
    // description's real width. The margins leave 380 of the 420 pixels for both columns together.
    layout->activate();
    for (QLabel* description : descriptions)
        description->setMinimumHeight(description->heightForWidth(description->width()));
    // Drops the cached size hints, so that the height fixed next includes the new minimum heights.
    layout->invalidate();
    setFixedHeight(layout->totalSizeHint().height());

    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(exportButton, &QPushButton::clicked, this, &ExportSheet::exportChosen);
    connect(formats_, &QButtonGroup::idClicked, this, [this, cases](int id) { panel_.setFormat(cases.at(id)); });
    // Sent only when the user picks an entry, not when showChoices clears and refills the list, so
    // a refill cannot overwrite the panel's source.
    connect(from_, &QComboBox::activated, this, [this](int index) {
        const QVariant value = from_->itemData(index);
        panel_.setSourceID(value.isNull() ? std::nullopt : std::optional<QString>(value.toString()));
    });
    connect(&library_, &Library::snapshotChanged, this, &ExportSheet::showChoices);
    connect(&library_, &Library::sourceOrderChanged, this, &ExportSheet::showChoices);
    showChoices();
}

void ExportSheet::showChoices()
{
    const QList<ExportPanel::Choice> choices = panel_.choices();
    // Both sides are optional, so a panel without a source matches the choice that has none.
    const auto chosen = std::find_if(choices.cbegin(), choices.cend(), [&](const ExportPanel::Choice& choice) {
        return choice.sourceID == panel_.sourceID();
    });
    // A source that has gone (switched off, or its bookmarks removed) leaves all browsers chosen, which
    // is what the picker then shows and what an export writes.
    if (chosen == choices.cend())
        panel_.setSourceID(std::nullopt);
    from_->clear();
    for (const ExportPanel::Choice& choice : choices)
        from_->addItem(choice.text, choice.sourceID ? QVariant(*choice.sourceID) : QVariant());
    // The position in choices equals the picker's index because the items were added in that
    // order: the third choice gives index 2.
    from_->setCurrentIndex(chosen == choices.cend() ? 0 : static_cast<int>(chosen - choices.cbegin()));
}

void ExportSheet::exportChosen()
{
    if (panel_.exportNow())
        accept();
}
