/*
 * Lets the user pick a source and a format, then runs the export. panel_ holds both choices; the
 * widgets show them and pass the user's picks back to it. showChoices() fills the source picker at
 * construction and again when the library's snapshot or source order changes. The sheet closes as
 * accepted only once the export reports success.
 */
#include "ui/ExportSheet.h"

#include "library/Library.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QLabel* captionLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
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

    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    from_ = new QComboBox(this);
    from_->setObjectName(QStringLiteral("from"));
    from_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    form->addRow(tr("From:"), from_);

    auto* formatBox = new QWidget(this);
    auto* formatLayout = new QVBoxLayout(formatBox);
    formatLayout->setContentsMargins(0, 0, 0, 0);
    formats_ = new QButtonGroup(this);
    const QList<BookmarkExport> cases = BookmarkExport::allCases();
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const ExportPanel::FormatText text = ExportPanel::text(cases.at(i));
        auto* button = new QRadioButton(text.title, formatBox);
        button->setObjectName(cases.at(i).rawValue());
        button->setChecked(cases.at(i) == panel_.format());
        // The id is the position in cases, which the idClicked handler uses to find the format
        // again.
        formats_->addButton(button, static_cast<int>(i));
        auto* choice = new QVBoxLayout;
        choice->setSpacing(2);
        choice->addWidget(button);
        QLabel* description = captionLabel(text.description, formatBox);
        // Under the button's text, not under its indicator.
        description->setIndent(style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) +
                               style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing));
        choice->addWidget(description);
        formatLayout->addLayout(choice);
    }
    form->addRow(tr("Format:"), formatBox);
    layout->addLayout(form);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QDialogButtonBox::Cancel);
    QPushButton* exportButton = buttons->addButton(tr("Export\u2026"), QDialogButtonBox::AcceptRole);
    exportButton->setObjectName(QStringLiteral("export"));
    exportButton->setDefault(true);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // AcceptRole alone closes nothing here: the box's accepted signal is not connected, so the
    // click decides through exportChosen().
    connect(exportButton, &QPushButton::clicked, this, &ExportSheet::exportChosen);
    // cases is captured by value because the handler outlives the constructor. idClicked comes
    // from the user's clicks, so setChecked above does not write to panel_.
    connect(formats_, &QButtonGroup::idClicked, this, [this, cases](int id) { panel_.setFormat(cases.at(id)); });
    // activated, unlike currentIndexChanged, fires for the user's picks alone, so refilling the
    // picker in showChoices() does not overwrite the source held by panel_.
    connect(from_, &QComboBox::activated, this, [this](int index) {
        // An item without data stands for all browsers and becomes an empty optional.
        const QVariant value = from_->itemData(index);
        panel_.setSourceID(value.isNull() ? std::nullopt : std::optional<QString>(value.toString()));
    });
    connect(&library_, &Library::snapshotChanged, this, &ExportSheet::showChoices);
    connect(&library_, &Library::sourceOrderChanged, this, &ExportSheet::showChoices);
    showChoices();
}

void ExportSheet::showChoices()
{
    // choices must stay untouched to the end, because chosen is an iterator into it.
    const QList<ExportPanel::Choice> choices = panel_.choices();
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
    // The place in choices is the place in the picker: a source found third gives 2. One not found
    // gives 0, which relies on the all-browsers choice coming first.
    from_->setCurrentIndex(chosen == choices.cend() ? 0 : static_cast<int>(chosen - choices.cbegin()));
}

void ExportSheet::exportChosen()
{
    // On false the sheet stays open with its choices as they were, so the user can try again.
    if (panel_.exportNow())
        accept();
}
