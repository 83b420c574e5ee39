#pragma once

#include "patients/modelooks.h"
#include "rules/captures.h"

#include <QString>
#include <QWidget>

#include <optional>

class Cursor;
class DataModule;
class DataSource;
class DBCheckBox;
class DBComboBox;
class DBEdit;
class DBGrid;
class DBLookupComboBox;
class DBMemo;
class PatientPageHost;
class QAbstractButton;
class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QMenu;
class WindowRequests;

// The letters page of the patient window, or its twin, the results page: the same controls and
// behaviour, their names and fields differing by "Cour"/"Labo" and "COUR"/"LABO". Each handler
// carries the letters' and the results' handler of the same name: DataSourceDataChange is
// DataSourceCourDataChange on the letters page and DataSourceLaboDataChange on the results page,
// MenuTableEditClick is MenuTableCourEditClick (F9) or MenuTableLaboEditClick (F11), and so on.
class DocumentPage : public QWidget
{
    Q_OBJECT
public:
    enum class Kind { Letters, Results };

    // The page's menu is the window's "Courrier" or "Examen" menu, whose entries it runs.
    DocumentPage(Kind kind, DataModule &dataModule, WindowRequests &requests, PatientPageHost &host, QMenu *menu,
                 QWidget *parent);
    ~DocumentPage() override;

    bool letters() const { return m_kind == Kind::Letters; }
    // Before the window is shown: the editor's towns and the learned types.
    void fillLists(const QStringList &towns, const QStringList &types, const QString &author);
    // The font of the text, from the settings; none keeps the present one.
    void setTextFamily(const QString &family);
    // The correspondent editor, shown in place of the text.
    QWidget *correspondentEditor() const;
    void focusList();
    // A correspondent being inserted through this page's editor is typed from its name.
    void focusCorrespondentName();

    // The table's events (TableCourNewRecord / TableLaboNewRecord...).
    void TableNewRecord();
    void TableAfterInsert();
    void TableAfterEdit();
    void TableAfterPost();
    void ModeLecture();
    void ModeEcriture();
    void DataSourceDataChange();
    void DBComboBoxTypeExit();
    void DateTimePickerEnter();
    void DateTimePickerCloseUp();
    void ToolButtonCorrespClick();
    void ToolButtonTexteClick();
    void EditRechercheCorrespChange();
    void SpeedButtonDupliCorrespClick();
    void DBComboBoxCorrespVilleChange();
    // Function keys F9 and F10 on the letters page, F11 and F12 on the results page.
    void MenuTableEditClick();
    void MenuTablePostClick();
    // "Capturer Courrier" / "Capturer Examen".
    void ToolButtonCapturerClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString name(const char *pattern) const;
    QString field(const char *stem) const;
    const char *text(const char *forLetters, const char *forResults) const;
    void build();
    QWidget *buildToolBar();
    void buildHeader(QGridLayout *head);
    QWidget *buildCorrespondentEditor();
    void wire(QMenu *menu);
    void applyMode(bool writing);
    void showCorrespondentEditor(bool on);
    QString authorDetails() const;
    // The document to capture: as the page shows it, typed changes included; from a page not on
    // show, whose controls follow no record, as stored in the current record of its table. None
    // when the patient has no such document.
    std::optional<Captures::DocumentView> documentToCapture() const;

    const Kind m_kind;
    ModeLooks m_looks;
    DataModule &m_data;
    WindowRequests &m_requests;
    PatientPageHost &m_host;
    Cursor *m_table = nullptr;
    DataSource *m_source = nullptr;
    Cursor *m_correspondents = nullptr; // the patient window's own cursor, its editor's
    DataSource *m_correspondentsSource = nullptr;
    QString m_listField; // the settings' field of the learned types

    DBGrid *m_grid = nullptr;
    DBEdit *m_date = nullptr;
    QDateEdit *m_picker = nullptr;
    DBComboBox *m_type = nullptr;
    DBComboBox *m_authorBox = nullptr;
    DBLookupComboBox *m_authorList = nullptr;
    DBCheckBox *m_alert = nullptr;
    QAbstractButton *m_green = nullptr;
    QAbstractButton *m_red = nullptr;
    QWidget *m_withAuthor = nullptr;
    QLabel *m_authorText = nullptr;
    QWidget *m_withoutAuthor = nullptr;
    DBMemo *m_text = nullptr;
    QWidget *m_editor = nullptr;
    QLineEdit *m_search = nullptr;
    DBEdit *m_name = nullptr;
    DBEdit *m_postalCode = nullptr;
    DBComboBox *m_town = nullptr;
    bool m_followingAuthor = false; // moving the correspondent cursor onto the author
};
