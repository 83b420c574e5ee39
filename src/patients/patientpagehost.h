#pragma once

#include <QString>
#include <QStringList>

class DBMemo;

// What a page of the patient window asks of the window: the pages know this, never the
// window's class nor each other.
class PatientPageHost
{
public:
    // The patient shown has the long-term condition (the identity panel's box as it stands).
    virtual bool patientHasAld() const = 0;
    // The patient or one of his records starts a modification or an insertion: the history
    // list takes him.
    virtual void addToHistory() = 0;
    // The ALD box changed: the pages show the boxes of a patient with or without it.
    virtual void aldChanged(bool ald) = 0;
    // A memo's text, or a text stored for it, in lines as the memo shows it at the window's
    // designed size.
    virtual QStringList shownLines(const DBMemo *memo, const QString &text) const = 0;

protected:
    ~PatientPageHost() = default;
};
