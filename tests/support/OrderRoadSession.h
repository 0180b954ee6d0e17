#pragma once

#include "labupload/OrderBuildWindows.h"
#include "labupload/UploadOrder.h"
#include "labupload/ui/QtOrderBuildWindows.h"
#include "labupload/ui/UploadProgressDialog.h"

#include "support/FakeLabUploadServer.h"
#include "support/FakeWebServer.h"
#include "support/LabUploadServing.h"

namespace orvella::test {

// An order's road to the loopback lab through the program's own windows, while it lives: the
// maker's site served as serveLabUpload does, the upload's time-outs, and the order build's windows
// and the upload's progress dialog as the program's start-up installs them.
class OrderRoadSession
{
public:
    OrderRoadSession(FakeWebServer &maker,
                     const FakeLabUploadServer &lab,
                     const UploadOrder::Timeouts &timeouts = patientUploadTimeouts())
        : OrderRoadSession(timeouts)
    {
        serveLabUpload(maker, lab);
    }
    // The windows and time-outs alone, for a road whose servers the test serves itself.
    explicit OrderRoadSession(const UploadOrder::Timeouts &timeouts = patientUploadTimeouts())
    {
        UploadOrder::setTimeouts(timeouts);
        QtOrderBuildWindows::install();
        UploadProgressDialog::install();
    }
    ~OrderRoadSession()
    {
        UploadOrder::setProgressMaker({});
        OrderBuildWindows::install(nullptr);
        UploadOrder::setTimeouts({});
    }
    OrderRoadSession(const OrderRoadSession &) = delete;
    OrderRoadSession &operator=(const OrderRoadSession &) = delete;
};

} // namespace orvella::test
