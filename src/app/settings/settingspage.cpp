// The settings pages of the main window and their building blocks.
#include "app/settings/settingspage.h"

#include "data/cursor.h"
#include "widgets/dbedit.h"
#include "widgets/messagebox.h"

#include <QEvent>
#include <QFormLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QVBoxLayout>

namespace {

class ClickFilter : public QObject
{
public:
    // Parented to the watched widget, so the filter is deleted with it.
    ClickFilter(QWidget *watched, std::function<void()> action) : QObject(watched), m_action(std::move(action))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Fires on release of the left button only; returning false lets the widget still handle
        // the click itself.
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            m_action();
        return false;
    }

private:
    std::function<void()> m_action;
};

// Installed after the edit's own filter, so it sees the keys first: a refused character
// must not put the record in edit.
class DigitKeys : public QObject
{
public:
    explicit DigitKeys(QWidget *watched) : QObject(watched) { watched->installEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        // Control shortcuts such as paste, and keys with empty or non-printable text such as
        // arrows or Backspace, pass through.
        if (key->modifiers() & Qt::ControlModifier || text.isEmpty() || !text.at(0).isPrint())
            return false;
        // True swallows a printable non-digit before the edit sees it; digits pass.
        return !text.at(0).isDigit();
    }
};

} // namespace

SettingsPage::SettingsPage(QWidget *parent, const char *name, int mode, BackToPlaque backToPlaque)
    : QWidget(parent), m_mode(mode), m_backToPlaque(std::move(backToPlaque))
{
    setObjectName(QString::fromLatin1(name));
}

void SettingsPage::open()
{
    // Set before showPage, so that showPage and anything it triggers find the page open.
    m_open = true;
    showPage();
}

namespace MenuPages {

QVBoxLayout *column(QWidget *page)
{
    QSizePolicy policy = page->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    page->setSizePolicy(policy);
    return new QVBoxLayout(page);
}

QPushButton *okButton(QWidget *parent, const char *name)
{
    auto *button = new QPushButton(QStringLiteral("OK"), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(parent->style()->standardIcon(QStyle::SP_DialogOkButton));
    button->setAutoDefault(false);
    return button;
}

DBEdit *addEdit(QFormLayout *form, const QString &caption, const char *name, DataSource *source, const char *field,
                const QString &hint)
{
    // The edit takes the form's widget as parent; if the form is not yet installed on a widget, it
    // gets its parent once the layout is.
    auto *edit = new DBEdit(source, QString::fromLatin1(field), form->parentWidget());
    edit->setObjectName(QString::fromLatin1(name));
    if (!hint.isEmpty())
        edit->setToolTip(hint);
    form->addRow(caption, edit);
    return edit;
}

void onClick(QWidget *widget, std::function<void()> action)
{
    new ClickFilter(widget, std::move(action));
}

void digitsOnly(DBEdit *edit)
{
    // From zero to four digits: "123" is accepted, while "12345" and "12a" are refused, which also
    // covers pasted text.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), edit));
    new DigitKeys(edit);
}

void askToSave(QWidget *parent, Cursor *table, const QString &question)
{
    // With no record in edit the doctor is not asked anything.
    if (!table->isEditing())
        return;
    if (MessageBox::askYesNo(parent, question))
        table->post();
    else
        table->cancel();
}

} // namespace MenuPages
