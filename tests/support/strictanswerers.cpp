#include "support/strictanswerers.h"

#include "platform/messagebox.h"

#include <gtest/gtest.h>

void installStrictAnswerers()
{
    platform::setMessageBoxAnswerer([](const platform::MessageBoxRequest &request) {
        ADD_FAILURE() << "unexpected message box: title \"" << request.title.toStdString() << "\", text \""
                      << request.text.toStdString() << "\"";
        return platform::closedResult(request.buttons);
    });
    platform::setChooserAnswerer([](const platform::ChooserRequest &request) {
        ADD_FAILURE() << "unexpected chooser: caption \"" << request.caption.toStdString() << "\"";
        return QString();
    });
}
