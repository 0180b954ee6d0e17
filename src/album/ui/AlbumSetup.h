#pragma once

#include <QDialog>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QWidget;

namespace orvella {

class AlbumCompany;
class AlbumMain;
class BuildAlbum;
class MatInformation;
class SpinnerControl;

// "New Album": the three-step wizard that names a new album and chooses its maker, design, size,
// cover and options; in its editing form the open album's options, with maker, design and size
// fixed. Every choice goes at once into the wizard's own copy of the album record (the
// selections); Finish writes that copy to the album's name file and record and hands it to the
// album builder, Cancel drops it, so the open album's record stays as it was.
//
// Every list is a combo box named by its command word and every text field by its record key, so
// a test finds them; a list's items carry their catalogue key as item data. GUI thread only: the
// over-capacity question is modal on the GUI thread and the album is saved there.
class AlbumSetup : public QDialog
{
    Q_OBJECT

public:
    static constexpr int WIDTH = 420;
    static constexpr int HEIGHT = 475;

    using Record = QMap<QString, QString>;

    // New mode: closes the open album, then shows the wizard over the catalogue the reader listed.
    static void openNew(AlbumMain &builder, MatInformation &reader);
    // Edit mode over the open album.
    static void openEdit(AlbumMain &builder, BuildAlbum &album);

    // New mode; modal, owned by the builder's dialog parent; built, not shown.
    AlbumSetup(AlbumMain &builder, MatInformation &reader);
    // Edit mode over the open album's record, copied.
    AlbumSetup(AlbumMain &builder, BuildAlbum &album);
    ~AlbumSetup() override;

    const Record &selections() const { return m_selections; }
    // The step shown, 1 to 3.
    int currentStep() const;

private:
    // Shared by the two modes.
    void construct();
    void buildDisplay();
    void showPage(int step);
    void setMapNewAlbumSelections(const QString &key, const QString &value);
    void removeSelections(const QStringList &keys);
    // Sorted by character code, appended to the list.
    static void sortAndAdd(QStringList texts, QComboBox *list);
    QWidget *buildNav(QWidget *page, bool firstStep, bool lastStep);
    // The step's title above its body, then the required-fields note when asked and the navigation.
    QWidget *pageFrame(const QString &title, QWidget *body, bool requiredNote, bool firstStep, bool lastStep);
    // A group box of label and control rows; a row with a null label spans both columns.
    static QGroupBox *
    formGroup(QWidget *parent, const QString &title, const QList<QPair<QString, QWidget *>> &rows);
    QComboBox *choiceList(QWidget *parent, const QString &command);
    QLineEdit *textField(QWidget *parent, const QString &key);
    QPlainTextEdit *textArea(QWidget *parent, const QString &key, int rows);
    // The stored text of a field, set while events are ignored.
    void restoreText(QLineEdit *field, const QString &key);
    void restoreText(QPlainTextEdit *area, const QString &key);
    // The item whose data (or, with byText, whose text) is the stored value, selected quietly.
    void restoreChoice(QComboBox *list, const QString &key, bool byText);
    void updateText(const QString &key, const QString &text);
    void actionPerformed(const QString &command);
    void cancel();

    // Step 1 (AlbumSetup_step1.cpp).
    QWidget *buildPageOne();
    void albumCompanySelected();
    void albumDesignSelected();
    void albumSizeSelected();
    void nextFromPageOne();

    // Step 2 (AlbumSetup_step2.cpp).
    QWidget *buildPageTwo();
    void albumCoverSelected();
    void fillKeyedList(QComboBox *list,
                       const QMap<QString, QMap<QString, QString>> &records,
                       const QString &field,
                       bool noneText);
    void resetPageTwo();

    // Step 3 (AlbumSetup_step3.cpp).
    QWidget *buildPageThree();
    int spinnerValue();
    void backFromPageThree();

    // Finish (AlbumSetup_finish.cpp).
    void finish();
    bool showAlbumTooBig();
    void finishSetup();
    // The record file written, or the error's text.
    bool saveNewAlbum(QString &recordFile, QString &error);

    AlbumMain &m_builder;
    MatInformation *m_reader = nullptr; // new mode; not owned
    BuildAlbum *m_album = nullptr;      // edit mode; not owned
    const AlbumCompany *m_catalogue;    // not owned
    Record m_selections;
    const bool m_newMode;
    bool m_special = false;
    bool m_ignoreEvents = false;
    QStringList m_existingNames;
    int m_maxPages = 25;

    // Children of the dialog.
    QStackedWidget *m_stack = nullptr;
    QWidget *m_pageOne = nullptr;
    QWidget *m_pageTwo = nullptr; // discarded by resetPageTwo
    QWidget *m_pageThree = nullptr;
    QLineEdit *m_nameField = nullptr;
    QComboBox *m_companyList = nullptr;
    QComboBox *m_designList = nullptr;
    QComboBox *m_sizeList = nullptr;
    QPushButton *m_nextOne = nullptr;
    QComboBox *m_materialList = nullptr;
    QComboBox *m_colourList = nullptr;
    SpinnerControl *m_spinner = nullptr;
};

} // namespace orvella
