#pragma once

#include "base/IoResult.h"
#include "preferences/PreferencesSection.h"

#include <QList>

#include <memory>
#include <optional>

class QLineEdit;
class QWidget;

namespace orvella {

class ImageSize;

// "Quill Ex Integration": whether orders are also written for the studio program Quill Ex, its
// install folder and its size id for each of the open project's print sizes. The switch is stored
// at once; the folder and the ids reach QuillEx and its file only through save().
class QuillExPrefs : public PreferencesSection
{
public:
    explicit QuillExPrefs(UserPreferences &dialog);
    ~QuillExPrefs() override;

    QString toString() const override;

    // Nothing when the section refuses (it has said why) and the dialog stays open; else how
    // writing the Quill Ex settings went (success too when they needed no writing).
    std::optional<IoStatus> save();

private:
    struct SizeRow
    {
        std::shared_ptr<ImageSize> size;
        QLineEdit *field = nullptr; // owned by the size table
    };

    QWidget *buildSizesPnl();

    QList<SizeRow> m_rows;
    QLineEdit *m_folder = nullptr;
};

} // namespace orvella
