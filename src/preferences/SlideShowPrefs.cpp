/*
 * Builds the slide show page and ties its controls to the settings. Most controls write their
 * setting as soon as the user changes them; the seconds spinner is instead handed to the dialog,
 * which reads it when saving. The music list is a view of the stored file list: adding and
 * removing change the store first and then refill the view, so a row number in the view is also a
 * position in the store. The music rows are built only while projection is integrated, and
 * otherwise their widget pointers stay null.
 */
#include "preferences/SlideShowPrefs.h"

#include "base/AppState.h"
#include "base/ExampleFileFilter.h"
#include "base/Question.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/settings/RememberedFolders.h"
#include "base/settings/SystemPreferences.h"
#include "base/settings/ViewerPreferences.h"
#include "framework/TableLayout.h"
#include "lighttable/audio/AudioFileReader.h"
#include "preferences/UserPreferences.h"
#include "widgets/EmptyNote.h"
#include "widgets/OvFileChooser.h"
#include "widgets/spinner/SpinnerControl.h"
#include "widgets/spinner/SpinnerNumberModel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileInfo>
#include <QFont>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include <algorithm>

namespace orvella {

namespace {

constexpr double kSlideShowLine = TableLayout::PREFERRED;
constexpr double kSlideShowGap = 2;
// The music list spans the rows of "Add" and "Remove" and one more; fixed, so that the list's own
// preferred height does not stretch the buttons' rows.
constexpr double kSlideShowButtonRow = 26;

// Both written by the fade button and compared when the page is built, so a changed text would
// make settings already stored under it show as no fade.
const QString kFadeNextImage = QStringLiteral("fade-next-image");

// Qt's rich text reads an entity only with its closing semicolon.
QString slideShowKeyboardHelp()
{
    // Rich text collapses ordinary spaces, so the indents and the gaps between keys are made of
    // non-breaking ones.
    return QStringLiteral(
        "<html><p>The keyboard controls for the slideshow are:</p><p>&nbsp; &nbsp; &nbsp; &nbsp; &nbsp; &nbsp; "
        "&nbsp; &nbsp; <b>Tab</b>: Hide &nbsp; &nbsp; <b>Esc</b>: Quit</p><p>&nbsp; &nbsp; &nbsp; &nbsp; &nbsp; "
        "&nbsp; &nbsp; &nbsp; <b>S</b>: Stop &nbsp; &nbsp; <b>P</b>: Pause &nbsp; &nbsp; <b>M</b>: Mute &nbsp; "
        "&nbsp; <b>V</b>: Show Volume Panel</p><p>&nbsp; &nbsp; &nbsp; &nbsp; &nbsp; &nbsp; &nbsp; &nbsp; "
        "<b>KeyPad-L</b>: Prev Image &nbsp; &nbsp; <b>KeyPad-R</b>: Next Image</p><p>&nbsp; &nbsp; &nbsp; "
        "&nbsp; &nbsp; &nbsp; &nbsp; &nbsp; <b>KeyPad-U</b>: Volume Up &nbsp; &nbsp; <b>KeyPad-D</b>: Volume "
        "Down</p>");
}

// A button of the section: its action name is its object name.
template<typename Button>
Button *slideShowButton(const QString &text, const QString &command)
{
    // Made without a parent: the caller has to hand the button on, as the uses here do by adding
    // it to the grid.
    auto *button = new Button(text);
    button->setObjectName(command);
    return button;
}

} // namespace

// The grid's rows are fixed first and the widgets are then placed by row number, so a row inserted
// into the list shifts every constraint string below it.
SlideShowPrefs::SlideShowPrefs(UserPreferences &dialog)
    : PreferencesSection(dialog)
{
    // Read once, so that the row list and the decision at the end to build the music rows agree.
    const bool projection = AppState::isProjectionIntegrated();
    const double line = kSlideShowLine;
    const double gap = kSlideShowGap;
    // Rows 0 to 17 always; the music and playing options (rows 17 to 31) only with projection.
    QList<double> rows{gap, line, line, line, line, gap, line, 6, line, line, gap, line, gap, 0, 0, line, gap};
    // The list above has seventeen entries, rows 0 to 16, so the first one added here is row 17,
    // the music heading. The two button rows become 19 and 20, the key table 27 and the volume
    // panel 29, the numbers buildMusicRows uses.
    if (projection) {
        rows << line << gap << kSlideShowButtonRow << kSlideShowButtonRow << 36 << gap << line << gap << line << gap << line << gap
             << line << gap << TableLayout::FILL;
    } else {
        // Takes the height left over, so the rows above keep their own.
        rows << TableLayout::FILL;
    }
    // With the music rows the panel is taller than the dialog, and scrolls.
    TableLayout *grid
        = buildPanel(QStringLiteral("Slideshow Preferences"), {5, 190, 10, 75, 10, TableLayout::FILL, 5}, rows);

    auto *duration = new QLabel(QStringLiteral("<html><b>Image Duration</b><p>Please specify below the number of "
                                               "seconds you want to wait before switching to the next image"));
    duration->setWordWrap(true);
    // A constraint of four numbers gives first column, first row, last column and last row: this
    // text spans columns 1 to 5 of row 1. Two numbers with letters name a single cell and the
    // alignment within it.
    grid->addWidget(duration, QStringLiteral("1,1,5,1"));
    grid->addWidget(new QLabel(QStringLiteral("Seconds between images:")), QStringLiteral("1,2,r,c"));
    // The model starts at 5 and runs from 0 to 60 in steps of 1; the stored time replaces the 5 at
    // once.
    m_seconds = new SpinnerControl(std::make_unique<SpinnerNumberModel>(5, 0, 60, 1));
    m_seconds->setValue(ViewerPreferences::getSlideShowTime());
    // No signal of the spinner is connected here. The dialog keeps the pointer and compares its
    // number with the stored time on saving; without this call an edited time would be lost.
    this->dialog().setSlideShowSpinner(m_seconds);
    grid->addWidget(m_seconds, QStringLiteral("3,2"));

    grid->addWidget(new QLabel(QStringLiteral("<html><b>Image Size</b>")), QStringLiteral("1,3,l,b"));
    m_fullSize = slideShowButton<QRadioButton>(QStringLiteral("Display image at its 100% size"), QStringLiteral("100%"));
    m_fitToSize = slideShowButton<QRadioButton>(QStringLiteral("Fit the image to the size of the screen"),
                                                QStringLiteral("FitToSize"));
    // Radio buttons under one parent exclude each other, so without a group for each question
    // choosing a fade would clear the chosen size.
    auto *size = new QButtonGroup(this);
    size->addButton(m_fullSize);
    size->addButton(m_fitToSize);
    (ViewerPreferences::getSlideShowFitImage() ? m_fitToSize : m_fullSize)->setChecked(true);
    // Either button stores what the fit button now says.
    for (QRadioButton *button : {m_fullSize, m_fitToSize}) {
        // The clicked signal comes from the user's click and not from setChecked, so showing the
        // stored choice writes nothing. A click on the full size button finds the fit button off
        // and stores false.
        connect(button, &QRadioButton::clicked, this, [this] {
            ViewerPreferences::setSlideShowFitImage(m_fitToSize->isChecked());
        });
    }
    grid->addWidget(m_fullSize, QStringLiteral("1,4,4,4"));
    grid->addWidget(m_fitToSize, QStringLiteral("1,6,4,6"));

    grid->addWidget(new QLabel(QStringLiteral("<html><b>Image Fade</b>")), QStringLiteral("1,8,l,b"));
    m_noFade = slideShowButton<QRadioButton>(QStringLiteral("No fade between images"), QStringLiteral("NoTrans"));
    m_fade = slideShowButton<QRadioButton>(QStringLiteral("Fade into the next image"), QStringLiteral("Fade"));
    auto *fade = new QButtonGroup(this);
    fade->addButton(m_noFade);
    fade->addButton(m_fade);
    // "fade-background" is the older name of fading into the next image.
    const QString stored = ViewerPreferences::getSlideShowFade();
    // Any other text, an empty one included, shows as no fade. The older name is only recognised,
    // not rewritten: the store gets the newer one when the fade button is clicked.
    const bool fading = stored == QLatin1String("fade-background") || stored == kFadeNextImage;
    (fading ? m_fade : m_noFade)->setChecked(true);
    connect(m_noFade, &QRadioButton::clicked, this, [] {
        ViewerPreferences::setSlideShowFade(QStringLiteral("no-fade"));
    });
    connect(
        m_fade, &QRadioButton::clicked, this, [] { ViewerPreferences::setSlideShowFade(kFadeNextImage); });
    grid->addWidget(m_noFade, QStringLiteral("1,9,4,9"));
    grid->addWidget(m_fade, QStringLiteral("1,11,4,11"));

    m_crop = slideShowButton<QCheckBox>(QStringLiteral("Crop images using the first Crop Mask"),
                                        QStringLiteral("FirstCropMask"));
    // Set before the connection below, because toggled also fires for setChecked and would write
    // the value just read back into the store.
    m_crop->setChecked(ViewerPreferences::getSlideShowCropImage());
    connect(m_crop, &QCheckBox::toggled, this, [](bool on) { ViewerPreferences::setSlideShowCropImage(on); });
    grid->addWidget(m_crop, QStringLiteral("1,15,4,15"));

    if (projection)
        buildMusicRows(grid);
}

// The dialog also uses this text as the section's label in its tree.
QString SlideShowPrefs::toString() const
{
    return QStringLiteral("SlideShow");
}

// Needs the longer row list that the constructor makes with projection, since it places widgets
// down to row 29.
void SlideShowPrefs::buildMusicRows(TableLayout *grid)
{
    grid->addWidget(new QLabel(QStringLiteral("<html><b>Music</b>")), QStringLiteral("1,17,l,b"));
    m_music = new QListWidget;
    // Several rows can be selected at once, which is why deleteSong works on a list of rows.
    m_music->setSelectionMode(QAbstractItemView::ExtendedSelection);
    EmptyNote::attach(m_music, QStringLiteral("No music chosen: the slide show plays in silence."));
    refillMusicList();
    grid->addWidget(m_music, QStringLiteral("1,19,2,21"));
    auto *add = slideShowButton<QPushButton>(QStringLiteral("Add"), QStringLiteral("addSong"));
    auto *remove = slideShowButton<QPushButton>(QStringLiteral("Remove"), QStringLiteral("deleteSong"));
    connect(add, &QPushButton::clicked, this, [this] { addSong(); });
    connect(remove, &QPushButton::clicked, this, [this] { deleteSong(); });
    grid->addWidget(add, QStringLiteral("3,19,4,19"));
    grid->addWidget(remove, QStringLiteral("3,20,4,20"));

    m_random = slideShowButton<QCheckBox>(QStringLiteral("Play the music in a random order"), QStringLiteral("rand"));
    // As with the crop box, the stored state is set before toggled is connected; the same holds
    // for the box below.
    m_random->setChecked(ViewerPreferences::getIsMusicOrderRandom());
    connect(
        m_random, &QCheckBox::toggled, this, [](bool on) { ViewerPreferences::setIsMusicOrderRandom(on); });
    grid->addWidget(m_random, QStringLiteral("1,23,4,23"));
    m_hideControls = slideShowButton<QCheckBox>(QStringLiteral("Start with the control options hidden"),
                                                QStringLiteral("hide"));
    m_hideControls->setChecked(ViewerPreferences::getAreControlsHidden());
    connect(m_hideControls, &QCheckBox::toggled, this, [](bool on) {
        ViewerPreferences::setAreControlsHidden(on);
    });
    grid->addWidget(m_hideControls, QStringLiteral("1,25,4,25"));

    // Close paragraphs, a size smaller: the key table fits below the section's other rows.
    auto *keys = new QLabel(compactParagraphs(slideShowKeyboardHelp()));
    QFont smaller = keys->font();
    smaller.setPointSizeF(smaller.pointSizeF() - 1);
    keys->setFont(smaller);
    grid->addWidget(keys, QStringLiteral("1,27,5,27"));
    // The volume controls have a layout of their own, so their column widths do not depend on the
    // grid's.
    grid->addWidget(buildVolumePanel(), QStringLiteral("1,29,3,29"));
}

// Returns the panel without a parent; buildMusicRows places it in the grid. The slider holds the
// value, and the label beside it only repeats it.
QWidget *SlideShowPrefs::buildVolumePanel()
{
    auto *panel = new QWidget;
    auto *layout = new TableLayout({TableLayout::PREFERRED, 5, 30, 5, TableLayout::FILL}, {TableLayout::PREFERRED},
                                   panel);
    layout->addWidget(new QLabel(QStringLiteral("Default Volume Level:")), QStringLiteral("0,0,l,c"));
    m_volume = new QSlider(Qt::Horizontal);
    m_volume->setObjectName(QStringLiteral("volume"));
    // Has to come before the value: a new slider runs from 0 to 99 and would cut a stored 100 down
    // to 99.
    m_volume->setRange(0, 100);
    m_volume->setValue(ViewerPreferences::getVolumeDefault());
    // Taken from the slider and not from the store, so the label shows the number after limiting:
    // a stored 130 reads 100. The connection follows later, so the limited number is not written
    // back.
    m_volumeText = new QLabel(QString::number(m_volume->value()));
    // Fires while the handle is being dragged too, so the store follows each step and not only the
    // release.
    connect(m_volume, &QSlider::valueChanged, this, [this](int volume) {
        m_volumeText->setText(QString::number(volume));
        ViewerPreferences::setVolumeDefault(volume);
    });
    layout->addWidget(m_volumeText, QStringLiteral("2,0,r,c"));
    layout->addWidget(m_volume, QStringLiteral("4,0"));
    return panel;
}

// Handles the chosen files one by one: a file that is declined or cannot be read is skipped, and
// the others still go in.
void SlideShowPrefs::addSong()
{
    // Checked before the chooser opens, and so for WAV files as much as for MP3.
    if (!AudioFileReader::isMp3DecoderPresent()) {
        UiUtils::showMessageLater(
            &dialog(),
            QStringLiteral("<html>Files needed to play music are missing from this installation <p>of Orvella. If "
                           "you would like to use this feature, you will need <p>to reinstall Orvella."),
            QStringLiteral("Unable to find music libraries"), UserDialogs::WARNING_MESSAGE);
        return;
    }
    OvFileChooser chooser(RememberedFolders::getLastMusicDir());
    chooser.setDialogTitle(QStringLiteral("Open"));
    chooser.setMultiSelectionEnabled(true);
    chooser.setFileFilter(ExampleFileFilter(QStringList{QStringLiteral("mp3"), QStringLiteral("wav")},
                                            QStringLiteral("MP3 & WAV Files")));
    // Cancelling leaves the remembered folder as it was.
    if (chooser.showOpenDialog(&dialog()) != OvFileChooser::APPROVE_OPTION)
        return;
    const QStringList chosen = chooser.getSelectedFiles();
    if (chosen.isEmpty())
        return;
    // All files are taken to lie in the first one's folder. It is remembered here, before any file
    // is checked, so it stays even if none of them is added.
    RememberedFolders::setLastMusicDir(QFileInfo(chosen.first()).absolutePath());
    for (const QString &file : chosen) {
        const QString name = QFileInfo(file).fileName();
        // Read again for each file, so the files added earlier in this loop count too. Only names
        // are compared, case included: a song.mp3 from another folder counts as listed, Song.mp3
        // does not.
        const QStringList stored = SystemPreferences::getMusicFiles();
        const bool listed = std::any_of(stored.begin(), stored.end(), [&name](const QString &path) {
            return QFileInfo(path).fileName() == name;
        });
        if (listed) {
            const Question question
                = Question(
                      &dialog(),
                      QStringLiteral("File Already Added"),
                      QStringLiteral("Warning: ") + name
                          + QStringLiteral(" has already been added to the project.\nContinue with add?"))
                      .kind(UserDialogs::WARNING_MESSAGE)
                      .options(UserDialogs::YES_NO_OPTION);
            // The result may also hold no answer, which the test below treats like a "Yes".
            const IoResult<UserDialogs::Answer> answer = question.ask();
            // Only a "No" skips the file; closing the question goes on with it.
            if (answer && answer.value().option == 1)
                continue;
        }
        // Tried before storing, so a file the reader cannot open never reaches the music list from
        // here.
        if (!AudioFileReader::probe(file)) {
            UiUtils::showMessageLater(&dialog(), QStringLiteral("Unable to load file ") + name + QStringLiteral("!"),
                                      QStringLiteral("Unable To Load"), UserDialogs::WARNING_MESSAGE);
            continue;
        }
        // The full path is stored although the list shows only the name. A confirmed duplicate
        // gives a second entry, so names do not identify entries.
        SystemPreferences::addMusicFile(QFileInfo(file).absoluteFilePath());
        // Refilled inside the loop, so the list is up to date if the next file brings up a
        // question.
        refillMusicList();
    }
}

// Removes by position and not by name, since the same name can be listed twice. This relies on the
// view and the store having the same order.
void SlideShowPrefs::deleteSong()
{
    // The selection model promises no order for its rows, hence the sort below.
    QList<int> rows;
    for (const QModelIndex &index : m_music->selectionModel()->selectedRows())
        rows << index.row();
    if (rows.isEmpty()) {
        UiUtils::showMessageAndWait(&dialog(), QStringLiteral("Warning:  No file has been selected to delete"),
                                    QStringLiteral("File Error"), UserDialogs::WARNING_MESSAGE);
        return;
    }
    // From the highest position down, so one removal does not move the next.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    // With rows 1 and 3 selected, 3 goes first and then 1. The other way round, removing 1 would
    // move the entry at 3 to 2, and the second call would hit the wrong file.
    for (int row : rows)
        SystemPreferences::removeMusicFileAt(row);
    // Refilling also drops the selection, so a second click on "Remove" gives the warning instead
    // of deleting whatever moved into those rows.
    refillMusicList();
}

// Rebuilds the view from the store, one item for each entry and in the same order; deleteSong
// depends on that match. The items carry file names only, so the full paths have to come from the
// store.
void SlideShowPrefs::refillMusicList()
{
    m_music->clear();
    for (const QString &path : SystemPreferences::getMusicFiles())
        m_music->addItem(QFileInfo(path).fileName());
}

} // namespace orvella
