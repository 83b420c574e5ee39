#pragma once

// Building blocks shared by the settings pages of the main window.

#include <QString>
#include <functional>

class DataSource;
class DBEdit;
class QFormLayout;
class QPushButton;
class QWidget;

namespace MenuPages {

// A page of the main window's page area. It keeps its size while hidden, so that the window
// is made large enough for every page.
QWidget *page(QWidget *parent, const char *name);

// The OK button that ends a page.
QPushButton *okButton(QWidget *parent, const char *name);

// A bound edit on a row of a form, with its caption and hint.
DBEdit *addEdit(QFormLayout *form, const QString &caption, const char *name, DataSource *source,
                const char *field, const QString &hint = QString());

// Runs the action on a left click in the widget (its viewport for a memo).
void onClick(QWidget *widget, std::function<void()> action);

// Refuses every typed character but digits (the validator covers pasting).
void digitsOnly(DBEdit *edit);

} // namespace MenuPages
