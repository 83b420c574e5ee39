#pragma once

#include <QMessageBox>
#include <QString>
#include <QList>

// Every question and message of the program goes through here, so that a test can answer
// it and read what was asked. Unscripted, it shows the real Qt box.
class MessageBox
{
public:
    // A question with Yes and No ("Supprimer l'enregistrement ?"): true for Yes.
    static bool askYesNo(QWidget *parent, const QString &text, const QString &caption = QStringLiteral("Confirmation"));
    // The same with "Non" as the default button, for a question whose Yes cannot be undone.
    static bool askYesNoDefaultNo(QWidget *parent, const QString &text,
                                  const QString &caption = QStringLiteral("Confirmation"));
    // A confirmation with OK and Cancel: true for OK.
    static bool askOkCancel(QWidget *parent, const QString &text, const QString &caption = QStringLiteral("Confirmation"));
    // Yes, No or Cancel.
    static QMessageBox::StandardButton askYesNoCancel(QWidget *parent, const QString &text,
                                                      const QString &caption = QStringLiteral("Confirmation"));
    // A choice between two answers named by the program ("Voir l'autre version", "Continuer
    // ma saisie"), asked as Yes (the first, by default) or No: true for the first. A test
    // answers Yes or No.
    static bool askChoice(QWidget *parent, const QString &caption, const QString &text, const QString &first,
                          const QString &second);
    // A message with a text to copy, shown open in a read-only box under it.
    static void showCopyable(QWidget *parent, const QString &caption, const QString &text, const QString &copyable);
    // An error or warning with one OK button ("SAISIE INCORRECTE", "Tavolix", ...).
    static void error(QWidget *parent, const QString &caption, const QString &text);
    // The same with a details section (an engine's own words), hidden until asked for.
    static void error(QWidget *parent, const QString &caption, const QString &text, const QString &details);
    static void warning(QWidget *parent, const QString &caption, const QString &text);
    static void information(QWidget *parent, const QString &caption, const QString &text);

    // The general form behind the others.
    static QMessageBox::StandardButton show(QWidget *parent, QMessageBox::Icon icon, const QString &caption,
                                            const QString &text, QMessageBox::StandardButtons buttons,
                                            QMessageBox::StandardButton defaultButton,
                                            const QString &details = {});

    // --- for tests ---
    struct Asked
    {
        QString caption;
        QString text;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton answer;
        QString details;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    };
    // From now on no real box is shown: each box takes the next scripted answer, or, when
    // none is left, its escape answer (No, Cancel or OK), and is recorded.
    static void setScripted(bool on);
    static void setNextAnswer(QMessageBox::StandardButton answer);
    static QList<Asked> asked();
    static void clear();
};
