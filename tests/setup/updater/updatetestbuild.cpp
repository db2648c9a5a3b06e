// The updater as the end-to-end tests run it: the real program, with its
// message boxes answered from the file the test names
// ($ZEFA_TEST_ANSWER_FILE, see support/answerfile.h).
//
// $ZEFA_TEST_END_UPDATE_AT ends the process with exit code 86, as a kill
// would (no clean-up), at a point of the move-in: "first" after its first
// rename, "last" after its last, "recorded" once the new version is
// recorded.
#include "setup/updater/updatejob.h"
#include "setup/updater/updaterprogram.h"

#include "support/answerfile.h"

#include <QByteArray>

#include <unistd.h>

int main(int argc, char **argv)
{
    installAnswerFile();
    const QByteArray endAt = qgetenv("ZEFA_TEST_END_UPDATE_AT");
    if (!endAt.isEmpty()) {
        UpdateJob::setTestProbe([endAt](MoveInStep step) {
            if ((endAt == "first" && step == MoveInStep::Renamed) ||
                (endAt == "last" && step == MoveInStep::ListMovedIn) ||
                (endAt == "recorded" && step == MoveInStep::VersionRecorded))
                ::_exit(86);
        });
    }
    return RunUpdater(argc, argv);
}
