#pragma once

namespace orvella {

// Told about the edit steps of a text document: the numeric field asks for a save point each time
// it loses the keyboard focus. Called on the GUI thread.
class DocumentEditListener
{
public:
    virtual ~DocumentEditListener() = default;

    virtual void redoDocumentEdit() = 0;
    virtual void saveDocumentEdit() = 0;
    virtual void undoDocumentEdit() = 0;
};

} // namespace orvella
