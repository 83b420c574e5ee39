#pragma once

// The settings pages of the main window, and the building blocks they share.

#include <QString>
#include <QWidget>
#include <functional>

class Cursor;
class DataSource;
class DBEdit;
class QFormLayout;
class QPushButton;
class QVBoxLayout;

// A page of the main window's page area, opened from a button of the plaque. The window knows
// its pages through this and nothing else: it opens one, leaves it, and asks every page to
// save when the program ends. Each page owns its controls and handlers; its OK button saves
// and hands the window back to the plaque through the callback it was given.
class SettingsPage : public QWidget
{
    Q_OBJECT
public:
    // What the page's OK button runs once the page has saved: back to the plaque.
    using BackToPlaque = std::function<void()>;

    // The window's ModeMenu while the page is open (the printing and medications pages share 3).
    int mode() const { return m_mode; }
    bool isOpen() const { return m_open; }

    // The doctor opens the page from the plaque: the window has just shown it.
    void open();
    // The window shows the plaque again.
    void setClosed() { m_open = false; }

    // The window goes back to the plaque without OK (it is activated again) or closes while
    // the page is open.
    virtual void leavePage() {}
    // The program ends: what the page's tables hold unsaved is saved or dropped on the
    // doctor's answer.
    virtual void askToSave() {}

protected:
    SettingsPage(QWidget *parent, const char *name, int mode, BackToPlaque backToPlaque);
    // Fills the page as the doctor finds it each time he opens it.
    virtual void showPage() {}
    // After the page's OK has saved.
    void backToPlaque() const { m_backToPlaque(); }

private:
    int m_mode;
    bool m_open = false;
    BackToPlaque m_backToPlaque;
};

namespace MenuPages {

// Lays out a page as a column. It keeps its size while hidden, so that the window is made
// large enough for every page.
QVBoxLayout *column(QWidget *page);

// The OK button that ends a page.
QPushButton *okButton(QWidget *parent, const char *name);

// A bound edit on a row of a form, with its caption and hint.
DBEdit *addEdit(QFormLayout *form, const QString &caption, const char *name, DataSource *source,
                const char *field, const QString &hint = QString());

// Runs the action on a left click in the widget (its viewport for a memo).
void onClick(QWidget *widget, std::function<void()> action);

// Refuses every typed character but digits (the validator covers pasting).
void digitsOnly(DBEdit *edit);

// When the table has a pending record: Yes posts it, No cancels it.
void askToSave(QWidget *parent, Cursor *table, const QString &question);

} // namespace MenuPages
