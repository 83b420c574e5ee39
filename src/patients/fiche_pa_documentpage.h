#pragma once

#include <QString>

class Cursor;
class DataSource;
class DBCheckBox;
class DBComboBox;
class DBEdit;
class DBLookupComboBox;
class DBMemo;
class QAbstractButton;
class QDateEdit;
class QLabel;
class QLineEdit;
class QWidget;

// The controls of the letters page or of its twin, the results page, that their shared
// behaviour works on.
struct TFichePa_DocumentPage
{
    bool letters = true;
    Cursor *table = nullptr;
    DataSource *source = nullptr;
    QString listField;           // the settings' field of the learned types
    DBEdit *date = nullptr;
    QDateEdit *picker = nullptr;
    DBComboBox *type = nullptr;
    DBComboBox *authorBox = nullptr;
    DBLookupComboBox *authorList = nullptr;
    DBCheckBox *alert = nullptr;
    QAbstractButton *green = nullptr;
    QAbstractButton *red = nullptr;
    QWidget *withAuthor = nullptr;
    QLabel *authorText = nullptr;
    QWidget *withoutAuthor = nullptr;
    DBMemo *text = nullptr;
    QWidget *editor = nullptr;
    QLineEdit *search = nullptr;
    DBEdit *name = nullptr;
    DBEdit *postalCode = nullptr;
    DBComboBox *town = nullptr;
    bool followingAuthor = false; // moving the correspondent cursor onto the author

    QString field(const char *stem) const
    {
        return QString::fromLatin1(stem) + (letters ? QStringLiteral("COUR") : QStringLiteral("LABO"));
    }
};
