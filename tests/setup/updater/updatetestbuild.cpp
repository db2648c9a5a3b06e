// The updater as the end-to-end tests run it: the real program, with its
// message boxes answered from the file the test names
// ($ZEFA_TEST_ANSWER_FILE, see support/answerfile.h).
#include "setup/updater/updaterprogram.h"

#include "support/answerfile.h"

int main(int argc, char **argv)
{
    installAnswerFile();
    return RunUpdater(argc, argv);
}
