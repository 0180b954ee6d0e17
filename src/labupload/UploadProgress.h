#pragma once

#include <QString>

class QWidget;

namespace orvella {

// The small progress dialog of a lab upload as the upload sees it: a title, and a bar with its
// maximum, its value and the text painted on it. The views make the real one (UploadOrder's
// progress maker); without a maker an upload shows none.
//
// Threads: every call is accepted from any thread; the dialog hands widget work to the GUI thread
// itself. Once dispose was called, the dialog no longer reports close requests.
class UploadProgress
{
public:
    virtual ~UploadProgress() = default;

    virtual void setTitle(const QString &title) = 0;
    virtual void setMaximum(int maximum) = 0;
    virtual void setValue(int value) = 0;
    virtual void setString(const QString &text) = 0;
    // Hides the dialog for good.
    virtual void dispose() = 0;
    // The dialog's window, which owns the upload's questions and messages; may be null. Not
    // owned; touched on the GUI thread only.
    virtual QWidget *window() const = 0;
};

} // namespace orvella
