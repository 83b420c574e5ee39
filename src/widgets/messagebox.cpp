/*
 * Routes every message and question through show(), which either opens a modal QMessageBox or,
 * while scripting is on, answers from a queue without showing anything and records what was asked.
 * The scripted state is one function-local static shared by all calls, so answers queued with
 * setNextAnswer are taken in order by whichever boxes come next, whatever helper raised them.
 * askChoice and showCopyable build their own box when unscripted, to relabel the buttons or open
 * the details, but go through show() when scripted so they are recorded the same way.
 */
#include "messagebox.h"

#include <QPushButton>
#include <deque>

namespace {

// The scripted state of the tests; unused by the program itself.
struct Script
{
    bool on = false;
    // First in, first out; the next box takes the front answer whatever its buttons, and it is
    // returned as queued.
    std::deque<QMessageBox::StandardButton> answers;
    QList<MessageBox::Asked> asked;
};

Script &script()
{
    static Script s;
    return s;
}

QMessageBox::StandardButton escapeAnswer(QMessageBox::StandardButtons buttons)
{
    // Cancel is preferred to No, and No to OK: Yes|No gives No, Yes|No|Cancel gives Cancel, OK
    // alone gives OK, and a box with none of them gives NoButton.
    for (auto b : {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Ok})
        if (buttons & b)
            return b;
    return QMessageBox::NoButton;
}

} // namespace

QMessageBox::StandardButton MessageBox::show(QWidget *parent, QMessageBox::Icon icon, const QString &caption,
                                             const QString &text, QMessageBox::StandardButtons buttons,
                                             QMessageBox::StandardButton defaultButton, const QString &details)
{
    Script &s = script();
    if (s.on) {
        // The escape answer stands when the queue is empty, so an unanswered question counts as
        // declined.
        QMessageBox::StandardButton answer = escapeAnswer(buttons);
        if (!s.answers.empty()) {
            answer = s.answers.front();
            s.answers.pop_front();
        }
        s.asked.append({caption, text, buttons, answer, details, defaultButton});
        return answer;
    }
    QMessageBox box(icon, caption, text, buttons, parent);
    box.setDefaultButton(defaultButton);
    if (!details.isEmpty())
        box.setDetailedText(details);
    box.setObjectName(QStringLiteral("MessageBox"));
    return QMessageBox::StandardButton(box.exec());
}

bool MessageBox::askChoice(QWidget *parent, const QString &caption, const QString &text, const QString &first,
                           const QString &second)
{
    const QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
    Script &s = script();
    if (s.on)
        return show(parent, QMessageBox::Warning, caption, text, buttons, QMessageBox::Yes) == QMessageBox::Yes;
    QMessageBox box(QMessageBox::Warning, caption, text, buttons, parent);
    box.setObjectName(QStringLiteral("MessageBox"));
    box.button(QMessageBox::Yes)->setText(first);
    box.button(QMessageBox::No)->setText(second);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

void MessageBox::showCopyable(QWidget *parent, const QString &caption, const QString &text, const QString &copyable)
{
    Script &s = script();
    if (s.on) {
        // The copyable text is recorded as the details, so a test reads it there.
        show(parent, QMessageBox::Information, caption, text, QMessageBox::Ok, QMessageBox::Ok, copyable);
        return;
    }
    QMessageBox box(QMessageBox::Information, caption, text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("MessageBox"));
    box.setDetailedText(copyable);
    // The details open at once: the text is what the box is for.
    for (QAbstractButton *button : box.buttons())
        if (box.buttonRole(button) == QMessageBox::ActionRole)
            button->click();
    box.exec();
}

bool MessageBox::askYesNo(QWidget *parent, const QString &text, const QString &caption)
{
    return show(parent, QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
           == QMessageBox::Yes;
}

bool MessageBox::askYesNoDefaultNo(QWidget *parent, const QString &text, const QString &caption)
{
    // Scripted without a queued answer this returns false, just as askYesNo does, since the escape
    // answer of Yes|No is No; the default only changes which button Enter picks in the real box.
    return show(parent, QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}

bool MessageBox::askOkCancel(QWidget *parent, const QString &text, const QString &caption)
{
    return show(parent, QMessageBox::Question, caption, text, QMessageBox::Ok | QMessageBox::Cancel,
                QMessageBox::Ok)
           == QMessageBox::Ok;
}

QMessageBox::StandardButton MessageBox::askYesNoCancel(QWidget *parent, const QString &text, const QString &caption)
{
    return show(parent, QMessageBox::Question, caption, text,
                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
}

void MessageBox::error(QWidget *parent, const QString &caption, const QString &text)
{
    show(parent, QMessageBox::Critical, caption, text, QMessageBox::Ok, QMessageBox::Ok);
}

void MessageBox::error(QWidget *parent, const QString &caption, const QString &text, const QString &details)
{
    show(parent, QMessageBox::Critical, caption, text, QMessageBox::Ok, QMessageBox::Ok, details);
}

void MessageBox::warning(QWidget *parent, const QString &caption, const QString &text)
{
    show(parent, QMessageBox::Warning, caption, text, QMessageBox::Ok, QMessageBox::Ok);
}

void MessageBox::information(QWidget *parent, const QString &caption, const QString &text)
{
    show(parent, QMessageBox::Information, caption, text, QMessageBox::Ok, QMessageBox::Ok);
}

void MessageBox::setScripted(bool on)
{
    // Switching leaves the queued answers and the records as they are; clear() empties both but
    // never turns scripting off.
    script().on = on;
}

void MessageBox::setNextAnswer(QMessageBox::StandardButton answer)
{
    // An answer queued while scripting is off waits for the next scripted box.
    script().answers.push_back(answer);
}

QList<MessageBox::Asked> MessageBox::asked()
{
    // A copy: boxes shown later do not change a list already returned.
    return script().asked;
}

void MessageBox::clear()
{
    script().answers.clear();
    script().asked.clear();
}
