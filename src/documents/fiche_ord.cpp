/*
 * Implements the prescription editor window: a rich-text editor under an indent ruler, with a
 * toolbar, menus, a popup menu and a three-panel status bar. Every toolbar button and menu item
 * goes through run, which wraps its handler in guarded; the ruler's markers, the editor's cursor
 * and text signals and the clipboard drive the refresh handlers that keep the controls in step.
 * One filter installed on the application routes the status hints of every window to this window's
 * status bar, gives the menu shortcuts priority over the editor's keys, and takes files dragged
 * onto the window. A file named on the command line is loaded at the first programmatic show, and
 * that load keeps the next activation from laying a prescription over it.
 */
#include "documents/fiche_ord.h"

#include "widgets/windowrequests.h"
#include "widgets/guard.h"
#include "widgets/icons.h"
#include "widgets/messagebox.h"
#include "widgets/textbounds.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QHash>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPrintDialog>
#include <QPointer>
#include <QPrinter>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The wanted size of the window without its menu bar; the constructor adds the menu bar's height
// before fixing the size.
constexpr QSize ClientSize(792, 554);
// The name set by setFileName when no file is open, at construction and at each programmatic show.
const QString Untitled = QStringLiteral("Ordonnance");

// A hint "tooltip|status text": the part after "|" goes to the status bar, the whole hint
// when it has no "|".
void setHint(QWidget *widget, const QString &hint)
{
    // E.g. "Ouvrir|Ouvre un fichier existant" gives the tooltip "Ouvrir" and the status text
    // "Ouvre un fichier existant"; a hint with no "|" is used for both.
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    widget->setToolTip(bar < 0 ? hint : hint.left(bar));
    widget->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
}

// The desktop theme's icon for a toolbar button, by the button's name.
QString themeIconOf(const QString &button)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("ToolButtonOrdQuit"), QStringLiteral("application-exit")},
        {QStringLiteral("OpenButton"), QStringLiteral("document-open")},
        {QStringLiteral("SaveButton"), QStringLiteral("document-save")},
        {QStringLiteral("PrintButton"), QStringLiteral("document-print")},
        {QStringLiteral("UndoButton"), QStringLiteral("edit-undo")},
        {QStringLiteral("CutButton"), QStringLiteral("edit-cut")},
        {QStringLiteral("CopyButton"), QStringLiteral("edit-copy")},
        {QStringLiteral("PasteButton"), QStringLiteral("edit-paste")},
        {QStringLiteral("BoldButton"), QStringLiteral("format-text-bold")},
        {QStringLiteral("ItalicButton"), QStringLiteral("format-text-italic")},
        {QStringLiteral("UnderlineButton"), QStringLiteral("format-text-underline")},
        {QStringLiteral("LeftAlign"), QStringLiteral("format-justify-left")},
        {QStringLiteral("CenterAlign"), QStringLiteral("format-justify-center")},
        {QStringLiteral("RightAlign"), QStringLiteral("format-justify-right")},
        {QStringLiteral("BulletsButton"), QStringLiteral("format-list-unordered")},
    };
    // A button missing from the table gets an empty name, and the toolbar then falls back to the
    // program's icon, Qt's icon or a text.
    return names.value(button);
}

// The first local file among dropped data, if any.
QString droppedFile(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return QString();
    // URLs that are not local files are skipped; only the first local one is returned, even when
    // several files are dropped.
    for (const QUrl &url : data->urls())
        if (url.isLocalFile())
            return url.toLocalFile();
    return QString();
}

// The editor's text starts after a gutter on each side, where the ruler counts from.
class GutteredTextEdit : public BoundedTextEdit
{
public:
    explicit GutteredTextEdit(QWidget *parent) : BoundedTextEdit(parent)
    {
        // The same gutter on the left and right, so the text starts and ends where the ruler's
        // scale does.
        setViewportMargins(RulerScale::gutter, 0, RulerScale::gutter, 0);
    }
};

} // namespace

TFicheOrd::TFicheOrd(WindowRequests &requests, DataModule &dataModule) : m_requests(requests), m_data(dataModule)
{
    setObjectName(QStringLiteral("FicheOrd"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);

    choosePrinter = [this](QPrinter &printer) {
        QPrintDialog dialog(&printer, this);
        dialog.setObjectName(QStringLiteral("PrintDialogOrd"));
        dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
        // Page range and selection are turned off in the dialog; only the number of copies and
        // their collation are left to choose.
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        return dialog.exec() == QDialog::Accepted;
    };
    // Replaceable hook; a cancelled dialog gives nullopt and leaves the font unchanged.
    chooseFont = [this](const QFont &initial) -> std::optional<QFont> {
        bool ok = false;
        const QFont font = QFontDialog::getFont(&ok, initial, this, QStringLiteral("Police"));
        return ok ? std::optional<QFont>(font) : std::nullopt;
    };
    const QStringList arguments = QCoreApplication::arguments();
    // The first argument after the program's own name is taken as the file to open; FormShow loads
    // it if it names an existing file.
    if (arguments.size() > 1)
        commandLineFile = arguments.at(1);

    auto *central = new QWidget(this);
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    Ruler = new IndentRuler(central);
    column->addWidget(Ruler);
    Editor = new GutteredTextEdit(central);
    Editor->setObjectName(QStringLiteral("Editor"));
    // The editor takes the stretch, so the ruler keeps its own height above it.
    column->addWidget(Editor, 1);
    setCentralWidget(central);

    buildToolBar();
    buildMenus();
    buildStatusBar();
    wireEditor();

    setFileName(Untitled);
    const QStringList families = [] {
        QStringList names = QFontDatabase::families();
        names.sort(Qt::CaseInsensitive);
        return names;
    }();
    {
        // Signals are blocked while the list is filled and the prompt text is set, so
        // FontNameChange does not run on this setup.
        const QSignalBlocker blocker(FontName);
        FontName->addItems(families);
        // No entry selected, so the edit field shows the prompt "Nom de la police" instead of a
        // family.
        FontName->setCurrentIndex(-1);
        FontName->setEditText(QStringLiteral("Nom de la police"));
    }
    // Hints of every window are shown in this window's status bar.
    qApp->installEventFilter(this);
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] { refreshPasteState(); });

    // Run once so that the buttons, the ruler and the paste state match the empty document before
    // any signal comes.
    SelectionChange();
    RichEditChange();
    refreshPasteState();

    resize(ClientSize.width(), ClientSize.height() + menuBar()->sizeHint().height());
    // The window is fixed at the size just computed, the menu bar included.
    setFixedSize(size());
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    Editor->setFocus();
}

TFicheOrd::~TFicheOrd()
{
    qApp->removeEventFilter(this);
}

void TFicheOrd::run(void (TFicheOrd::*handler)())
{
    guarded(this, [this, handler] { (this->*handler)(); });
}

void TFicheOrd::buildToolBar()
{
    ToolBarOrd = new QToolBar(this);
    ToolBarOrd->setObjectName(QStringLiteral("ToolBarOrd"));
    ToolBarOrd->setMovable(false);
    ToolBarOrd->setFloatable(false);
    addToolBar(Qt::TopToolBarArea, ToolBarOrd);

    using H = void (TFicheOrd::*)();
    // Creates one button, stores it in the given member and returns it; a null handler leaves the
    // click unconnected, so the caller connects its own.
    auto button = [this](QToolButton *&member, const char *name, const char *hint, QStyle::StandardPixmap icon,
                         const QString &text, H handler, bool checkable = false) {
        auto *b = new QToolButton(ToolBarOrd);
        b->setObjectName(QString::fromLatin1(name));
        setHint(b, QString::fromUtf8(hint));
        // The desktop's own icon when it has one, else the program's own, else Qt's, else a
        // short text.
        QIcon themed = QIcon::fromTheme(themeIconOf(b->objectName()));
        if (themed.isNull())
            themed = Icons::forButton(b->objectName());
        if (!themed.isNull())
            b->setIcon(themed);
        else if (icon != QStyle::SP_CustomBase)
            b->setIcon(style()->standardIcon(icon));
        else
            b->setText(text);
        b->setAutoRaise(true);
        b->setMinimumWidth(26);
        b->setCheckable(checkable);
        // Clicks go through run, so each handler is wrapped in guarded.
        if (handler)
            connect(b, &QToolButton::clicked, this, [this, handler] { run(handler); });
        ToolBarOrd->addWidget(b);
        member = b;
        return b;
    };
    const auto none = QStyle::SP_CustomBase;
    button(ToolButtonOrdQuit, "ToolButtonOrdQuit", "Quitter l'éditeur", QStyle::SP_DialogCloseButton, {},
           &TFicheOrd::ToolButtonOrdQuitClick);
    button(OpenButton, "OpenButton", "Ouvrir|Ouvre un fichier existant", QStyle::SP_DialogOpenButton, {},
           &TFicheOrd::FileOpen);
    button(SaveButton, "SaveButton", "Sauvegarder|Sauvegarde le fichier courant", QStyle::SP_DialogSaveButton, {},
           &TFicheOrd::FileSave);
    button(PrintButton, "PrintButton", "Imprimer|Imprime le fichier courant", QStyle::SP_FileDialogDetailedView, {},
           &TFicheOrd::FilePrint);
    ToolBarOrd->addSeparator();
    // Undo starts disabled since the editor's undo stack is emptied in wireEditor.
    button(UndoButton, "UndoButton", "Défaire|Annule la dernière action", QStyle::SP_ArrowBack, {},
           &TFicheOrd::EditUndo)
        ->setEnabled(false);
    // The hint speaks of the selected text: this is a text editor.
    button(CutButton, "CutButton", "Couper|Supprime la sélection et la copie dans le presse-papier", none,
           QStringLiteral("✂"), &TFicheOrd::EditCut);
    button(CopyButton, "CopyButton", "Copier|Copie la sélection dans le presse-papier ", none, QStringLiteral("Cop"),
           &TFicheOrd::EditCopy);
    button(PasteButton, "PasteButton", "Coller|Colle le contenu du presse-papier", none, QStringLiteral("Col"),
           &TFicheOrd::EditPaste);
    ToolBarOrd->addSeparator();
    button(PratButton, "PratButton", "Coordonnées du praticien|Ajoute les coordonnées du praticien",
           QStyle::SP_DirHomeIcon, {}, &TFicheOrd::PratButtonClick);
    button(NameButton, "NameButton", "Nom du patient|Remplace &N par le nom du patient", none, QStringLiteral("N"),
           &TFicheOrd::NameButtonClick);
    button(DateButton, "DateButton", "Date du jour|Remplace &D par la date du jour", none, QStringLiteral("D"),
           &TFicheOrd::DateButtonClick);
    ToolBarOrd->addSeparator();
    button(ToolButtonOrdoSingl, "ToolButtonOrdoSingl", "Ordonnance simple", none, QStringLiteral("1"),
           &TFicheOrd::ToolButtonOrdoSinglClick, true);
    button(ToolButtonOrdoDoub, "ToolButtonOrdoDoub", "Ordonnance double", none, QStringLiteral("2"),
           &TFicheOrd::ToolButtonOrdoDoubClick, true);
    ToolBarOrd->addSeparator();

    FontName = new QComboBox(ToolBarOrd);
    FontName->setObjectName(QStringLiteral("FontName"));
    FontName->setEditable(true);
    FontName->setInsertPolicy(QComboBox::NoInsert);
    FontName->setMinimumWidth(150);
    setHint(FontName, QStringLiteral("Police|Sélectionne la police"));
    connect(FontName, &QComboBox::textActivated, this, [this] { run(&TFicheOrd::FontNameChange); });
    ToolBarOrd->addWidget(FontName);

    FontSize = new QLineEdit(QStringLiteral("0"), ToolBarOrd);
    FontSize->setObjectName(QStringLiteral("FontSize"));
    FontSize->setFixedWidth(32);
    setHint(FontSize, QStringLiteral("Taille|Sélectionne la taille de la police"));
    // Every change of the text, typed or set by the arrows, runs FontSizeChange.
    connect(FontSize, &QLineEdit::textChanged, this, [this] { run(&TFicheOrd::FontSizeChange); });
    ToolBarOrd->addWidget(FontSize);

    // The up-down arrows beside the size: one point more or less, never below 0.
    UpDown1 = new QWidget(ToolBarOrd);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    auto *arrows = new QVBoxLayout(UpDown1);
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    for (int step : {1, -1}) {
        auto *arrow = new QToolButton(UpDown1);
        arrow->setObjectName(step > 0 ? QStringLiteral("UpDown1Up") : QStringLiteral("UpDown1Down"));
        arrow->setArrowType(step > 0 ? Qt::UpArrow : Qt::DownArrow);
        arrow->setFixedSize(16, 11);
        arrow->setAutoRaise(true);
        connect(arrow, &QToolButton::clicked, this, [this, step] {
            bool ok = false;
            const int size = FontSize->text().trimmed().toInt(&ok);
            // The text is read as a number, a non-number counting as 0; e.g. "abc" with the up
            // arrow gives "1" and "0" with the down arrow stays "0".
            FontSize->setText(QString::number(std::max(0, (ok ? size : 0) + step)));
        });
        arrows->addWidget(arrow);
    }
    ToolBarOrd->addWidget(UpDown1);

    button(BoldButton, "BoldButton", "Gras|Sélectionne le mode gras", none, QStringLiteral("G"),
           &TFicheOrd::BoldButtonClick, true);
    button(ItalicButton, "ItalicButton", "Italique|Sélectionne le mode italique", none, QStringLiteral("I"),
           &TFicheOrd::ItalicButtonClick, true);
    button(UnderlineButton, "UnderlineButton", "Souligner|Sélectionne le mode souligner", none, QStringLiteral("S"),
           &TFicheOrd::UnderlineButtonClick, true);
    QFont bold = BoldButton->font();
    bold.setBold(true);
    BoldButton->setFont(bold);
    QFont italic = ItalicButton->font();
    italic.setItalic(true);
    ItalicButton->setFont(italic);
    QFont underline = UnderlineButton->font();
    underline.setUnderline(true);
    UnderlineButton->setFont(underline);
    ToolBarOrd->addSeparator();

    struct Align
    {
        QToolButton **member;
        const char *name;
        const char *hint;
        const char *text;
        int tag;
    };
    // The tag is what AlignButtonClick receives; it does not follow the order of the buttons on
    // the toolbar.
    const Align aligns[] = {
        {&LeftAlign, "LeftAlign", "Aligner à gauche|Sélectionne le mode aligner à gauche", "⇤", 0},
        {&CenterAlign, "CenterAlign", "Centrer|Sélectionne le mode centrer", "≡", 2},
        {&RightAlign, "RightAlign", "Aligner à droite|Sélectionne le mode aligner à droite", "⇥", 1},
    };
    for (const Align &a : aligns) {
        QToolButton *b = button(*a.member, a.name, a.hint, none, QString::fromUtf8(a.text), nullptr, true);
        const int tag = a.tag;
        // Connected here with the tag captured, since the shared button helper only takes handlers
        // with no argument.
        connect(b, &QToolButton::clicked, this, [this, tag] { guarded(this, [&] { AlignButtonClick(tag); }); });
    }
    ToolBarOrd->addSeparator();
    button(BulletsButton, "BulletsButton", "Tirets|Sélectionne le mode poser les tirets", none, QStringLiteral("•"),
           &TFicheOrd::BulletsButtonClick, true);
}

void TFicheOrd::buildMenus()
{
    using H = void (TFicheOrd::*)();
    // Creates one menu entry with its shortcut, limited to this window, and its status text,
    // stores it in the member and runs the handler through run.
    auto item = [this](QMenu *menu, QAction *&member, const char *name, const char *caption, QKeySequence key,
                       const char *statusTip, H handler) {
        auto *action = menu->addAction(QString::fromUtf8(caption));
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        action->setStatusTip(QString::fromUtf8(statusTip));
        connect(action, &QAction::triggered, this, [this, handler] { run(handler); });
        member = action;
        return action;
    };
    // The View menu entries are not kept: each call writes its action over this throwaway pointer.
    QAction *unnamed = nullptr;

    QMenu *file = menuBar()->addMenu(QStringLiteral("&Fichier"));
    file->setObjectName(QStringLiteral("MenuFichier"));
    item(file, FileNewItem, "FileNewItem", "&Nouveau", Qt::CTRL | Qt::Key_N, "Crée un nouveau document vide",
         &TFicheOrd::FileNew);
    item(file, FileOpenItem, "FileOpenItem", "&Ouvrir...", Qt::CTRL | Qt::Key_O, "Ouvre un fichier existant",
         &TFicheOrd::FileOpen);
    // The keys differ from common ones: Ctrl+E saves and Ctrl+S saves under a new name; the Edit
    // menu below has Ctrl+D undo, Ctrl+C cut and Ctrl+P copy.
    item(file, FileSaveItem, "FileSaveItem", "&Enregistrer", Qt::CTRL | Qt::Key_E,
         "Enregistre le document dans son fichier", &TFicheOrd::FileSave);
    item(file, FileSaveAsItem, "FileSaveAsItem", "Enregistrer &sous...", Qt::CTRL | Qt::Key_S,
         "Enregistre le document dans un nouveau fichier", &TFicheOrd::FileSaveAs);
    file->addSeparator();
    item(file, FilePrintItem, "FilePrintItem", "&Imprimer", Qt::CTRL | Qt::Key_I, "Imprime le document",
         &TFicheOrd::FilePrint);
    item(file, FilePreviewItem, "FilePreviewItem", "Aperçu avant impression", QKeySequence(),
         "Montre le document tel qu'il sera imprimé", &TFicheOrd::FilePrintPreview);
    item(file, FileCalibrationItem, "FileCalibrationItem", "Page d'étalonnage", QKeySequence(),
         "Imprime les numéros de lignes et les marges pour régler les positions d'impression",
         &TFicheOrd::FileCalibrationPage);
    file->addSeparator();
    item(file, FileExitItem, "FileExitItem", "&Quitter l'éditeur", Qt::CTRL | Qt::Key_Q,
         "Ferme l'éditeur d'ordonnances", &TFicheOrd::ToolButtonOrdQuitClick);

    QMenu *edit = menuBar()->addMenu(QStringLiteral("&Edition"));
    edit->setObjectName(QStringLiteral("MenuEdition"));
    item(edit, EditUndoItem, "EditUndoItem", "&Défaire", Qt::CTRL | Qt::Key_D, "Annule la dernière action",
         &TFicheOrd::EditUndo);
    edit->addSeparator();
    item(edit, EditCutItem, "EditCutItem", "&Couper", Qt::CTRL | Qt::Key_C,
         "Supprime la sélection et la copie dans le presse-papiers", &TFicheOrd::EditCut);
    item(edit, EditCopyItem, "EditCopyItem", "Co&pier", Qt::CTRL | Qt::Key_P,
         "Copie la sélection dans le presse-papiers", &TFicheOrd::EditCopy);
    item(edit, EditPasteItem, "EditPasteItem", "C&oller", Qt::CTRL | Qt::Key_V,
         "Colle le contenu du presse-papiers", &TFicheOrd::EditPaste);
    edit->addSeparator();
    item(edit, EditFontItem, "EditFontItem", "Po&lice...", Qt::CTRL | Qt::Key_L,
         "Choisit la police, la taille et le style du texte", &TFicheOrd::SelectFont);
    // Off until the undo stack has something in it.
    EditUndoItem->setEnabled(false);

    QMenu *view = menuBar()->addMenu(QStringLiteral("&Affichage"));
    view->setObjectName(QStringLiteral("MenuAffichage"));
    item(view, unnamed, "PratItem", "Coordonnées du Praticien", Qt::CTRL | Qt::Key_R,
         "Ajoute les coordonnées du praticien", &TFicheOrd::PratButtonClick);
    item(view, unnamed, "NameItem", "Nom du patient", Qt::CTRL | Qt::Key_A, "Remplace &N par le nom du patient",
         &TFicheOrd::NameButtonClick);
    item(view, unnamed, "DateItem", "Date du jour", Qt::CTRL | Qt::Key_J, "Remplace &D par la date du jour",
         &TFicheOrd::DateButtonClick);
    item(view, unnamed, "SimpleItem", "Ordonnance simple", Qt::CTRL | Qt::Key_M,
         "Met en page l'ordonnance simple (ALD pour un patient en ALD)", &TFicheOrd::ToolButtonOrdoSinglClick);
    item(view, unnamed, "DoubleItem", "Ordonnance double", Qt::CTRL | Qt::Key_U, "Met en page l'ordonnance double",
         &TFicheOrd::ToolButtonOrdoDoubClick);

    PopupMenuOrd = new QMenu(this);
    PopupMenuOrd->setObjectName(QStringLiteral("PopupMenuOrd"));
    // Each popup entry mirrors a menu item: it shows the item's status text, triggers it, and
    // follows its enabled state from then on.
    auto popup = [this](const char *caption, QAction *twin) {
        QAction *action = PopupMenuOrd->addAction(QString::fromUtf8(caption));
        action->setStatusTip(twin->statusTip());
        action->setEnabled(twin->isEnabled());
        connect(action, &QAction::triggered, twin, &QAction::trigger);
        connect(twin, &QAction::enabledChanged, action, &QAction::setEnabled);
    };
    popup("&Défaire", EditUndoItem);
    PopupMenuOrd->addSeparator();
    popup("&Couper", EditCutItem);
    popup("C&oller", EditPasteItem);
    popup("Co&pier", EditCopyItem);
    PopupMenuOrd->addSeparator();
    popup("&Police", EditFontItem);
}

void TFicheOrd::buildStatusBar()
{
    StatusBarOrd = new QStatusBar(this);
    StatusBarOrd->setObjectName(QStringLiteral("StatusBarOrd"));
    StatusBarOrd->setSizeGripEnabled(false);
    setStatusBar(StatusBarOrd);
    // Three sunken panels, 120, 60 and 50 pixels wide, the middle one centred; statusPanel reads
    // them by index.
    const int widths[] = {120, 60, 50};
    for (int i = 0; i < 3; ++i) {
        auto *panel = new QLabel(StatusBarOrd);
        panel->setObjectName(QStringLiteral("StatusBarOrdPanel%1").arg(i));
        panel->setFixedWidth(widths[i]);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        if (i == 1)
            panel->setAlignment(Qt::AlignCenter);
        StatusBarOrd->addWidget(panel);
        m_statusPanels.append(panel);
    }
}

QLabel *TFicheOrd::statusPanel(int index) const
{
    // An index outside 0 to 2 returns nullptr instead of failing.
    return m_statusPanels.value(index);
}

void TFicheOrd::wireEditor()
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(16);
    Editor->setFont(font);
    // Set on the widget and as the document's default, so new text and the layout use the same
    // 16-pixel Arial.
    Editor->document()->setDefaultFont(font);
    Editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Editor->setTabChangesFocus(false);
    Editor->setAcceptRichText(true);
    Editor->document()->setDocumentMargin(0);
    // Setting the margin counts as an edit: the doctor has nothing to undo yet.
    Editor->document()->clearUndoRedoStacks();
    Editor->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Editor, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenuOrd->popup(Editor->mapToGlobal(at)); });
    // The filter on the editor lets the menu shortcuts win; the one on the viewport catches files
    // dragged onto the text.
    Editor->installEventFilter(this);
    Editor->viewport()->installEventFilter(this);
    // Drops on the window itself are handled by the application-wide filter, which checks for this
    // window.
    setAcceptDrops(true);

    connect(Editor, &QTextEdit::cursorPositionChanged, this, [this] { SelectionChange(); });
    connect(Editor, &QTextEdit::selectionChanged, this, [this] { SelectionChange(); });
    connect(Editor, &QTextEdit::textChanged, this, [this] { RichEditChange(); });
    // The connections are made to the present document, so they are made again whenever a new
    // document is adopted.
    connectDocument();

    connect(Ruler, &IndentRuler::markerPressed, this, &TFicheOrd::RulerItemMouseDown);
    connect(Ruler, &IndentRuler::markerMoved, this, &TFicheOrd::RulerItemMouseMove);
    // Each released marker calls its own mouse-up handler through run.
    connect(Ruler, &IndentRuler::markerReleased, this, [this](IndentRuler::Marker marker) {
        switch (marker) {
        case IndentRuler::Marker::First:
            return run(&TFicheOrd::FirstIndMouseUp);
        case IndentRuler::Marker::Left:
            return run(&TFicheOrd::LeftIndMouseUp);
        case IndentRuler::Marker::Right:
            return run(&TFicheOrd::RightIndMouseUp);
        }
    });
    // A resized ruler is redrawn for the paragraph under the caret.
    connect(Ruler, &IndentRuler::resized, this, [this] { SelectionChange(); });
}

void TFicheOrd::connectDocument()
{
    connect(Editor->document(), &QTextDocument::modificationChanged, this, [this] { RichEditChange(); });
    connect(Editor->document(), &QTextDocument::undoAvailable, this, [this] { RichEditChange(); });
}

void TFicheOrd::adoptDocument(std::unique_ptr<QTextDocument> document)
{
    // A QPointer, since setDocument can delete the editor's own previous document; the pointer
    // then reads null and the document is not deleted a second time.
    const QPointer<QTextDocument> previous = Editor->document();
    // Parented to the editor, so the adopted document is destroyed along with it.
    document->setParent(Editor);
    Editor->setDocument(document.release());
    // The editor drops the document it made itself; one it was given goes here.
    if (previous && previous != Editor->document())
        delete previous.data();
    connectDocument();
    // Refreshes the controls for the new document, since its modified and undo state have not been
    // signalled yet.
    RichEditChange();
}

// --- window events --------------------------------------------------------------------------

void TFicheOrd::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Spontaneous shows come from the window system, such as a restore; only a show the program
    // asks for runs FormShow.
    if (!event->spontaneous())
        guarded(this, [this] { FormShow(); });
}

void TFicheOrd::FormShow()
{
    setFileName(Untitled);
    showCaretPosition();
    RichEditChange();
    Editor->setFocus();
    refreshPasteState();
    // Reset at each show; it becomes true only when the command-line file exists and loadFile
    // reports success.
    m_keepLoadedFile = false;
    if (!commandLineFile.isEmpty() && QFileInfo(commandLineFile).isFile()) {
        m_keepLoadedFile = loadFile(commandLineFile);
    }
}

void TFicheOrd::FormActivate()
{
    // The file named on the command line was loaded for the doctor to read: the activation
    // that comes with its showing does not lay a prescription over it.
    if (m_keepLoadedFile) {
        m_keepLoadedFile = false;
        return;
    }
    // The consultation is read once and given to both the layout choice and its run.
    const PrescriptionLayout::Consultation consultation = currentConsultation();
    runLayout(PrescriptionLayout::onActivation(currentSettings(), consultation), consultation);
}

bool TFicheOrd::FormCloseQuery()
{
    return saveCheck();
}

void TFicheOrd::closeEvent(QCloseEvent *event)
{
    // Stays false unless FormCloseQuery runs to its end and returns true, so the window stays open
    // otherwise.
    bool close = false;
    guarded(this, [&] { close = FormCloseQuery(); });
    if (close)
        event->accept();
    else
        event->ignore();
}

void TFicheOrd::ToolButtonOrdQuitClick()
{
    close();
}

void TFicheOrd::ShowHint(const QString &hint)
{
    if (hint.isEmpty())
        StatusBarOrd->clearMessage();
    else
        StatusBarOrd->showMessage(hint);
}

bool TFicheOrd::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::StatusTip:
        // Menu entries and controls with a status text, in any window.
        ShowHint(static_cast<QStatusTipEvent *>(event)->tip());
        break;
    case QEvent::Enter:
        if (watched->isWidgetType()) {
            const auto *widget = static_cast<QWidget *>(watched);
            // The status text if the widget has one, else its tooltip.
            const QString hint = widget->statusTip().isEmpty() ? widget->toolTip() : widget->statusTip();
            if (!hint.isEmpty())
                ShowHint(hint);
        }
        break;
    case QEvent::Leave:
        if (watched->isWidgetType()) {
            const auto *widget = static_cast<QWidget *>(watched);
            // Cleared only when leaving a widget that had a hint, so leaving one without any keeps
            // the message already shown.
            if (!widget->statusTip().isEmpty() || !widget->toolTip().isEmpty())
                ShowHint(QString());
        }
        break;
    case QEvent::ShortcutOverride:
        // The menu keys win over the editor's own: Ctrl+C cuts, Ctrl+P copies.
        if (watched == Editor) {
            const auto *key = static_cast<QKeyEvent *>(event);
            const QKeySequence pressed(key->keyCombination());
            for (QAction *action : findChildren<QAction *>()) {
                // Ignoring the override refuses the key to the editor, so it goes on to the
                // shortcut system and the matching action fires.
                if (!action->shortcut().isEmpty() && action->shortcut() == pressed) {
                    event->ignore();
                    return true;
                }
            }
        }
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove:
        if (watched == Editor->viewport() || watched == this) {
            auto *drag = static_cast<QDropEvent *>(event);
            // Accepted only when the data holds a local file; anything else goes on to the default
            // handling.
            if (!droppedFile(drag->mimeData()).isEmpty()) {
                drag->acceptProposedAction();
                return true;
            }
        }
        break;
    case QEvent::Drop:
        if (watched == Editor->viewport() || watched == this) {
            auto *drop = static_cast<QDropEvent *>(event);
            const QString path = droppedFile(drop->mimeData());
            if (!path.isEmpty()) {
                drop->acceptProposedAction();
                // The event is accepted before FileDropped runs, and true stops the editor from
                // also inserting the dropped data.
                guarded(this, [&] { FileDropped(path); });
                return true;
            }
        }
        break;
    default:
        break;
    }
    // Every event not taken above goes on to the base class's filter.
    return QMainWindow::eventFilter(watched, event);
}
