// Message-box answers for a program started by a test as a child process.
//
// A test build of a program calls installAnswerFile() first thing in main.
// When $ZEFA_TEST_ANSWER_FILE names a file, every message box and chooser of
// the process is answered from it instead of being shown; without the
// variable nothing is installed. The file is one JSON object:
//
//   {"boxes": [{"title": "Morvik提示", "text": "...", "answer": "Ok"}],
//    "log": "/path/to/shown.jsonl"}
//
// Boxes are answered in order: a box matching the next step (title and text)
// gets that step's answer (a QMessageBox::StandardButton name without the
// enum prefix: "Ok", "Yes", "No", "Cancel", ... or "Close" for the close
// box). A box out of script, and every chooser, is answered as if closed.
// A step may also carry "signal": N: while its box is up, the process sends
// itself signal N and runs a local event loop, as a real box would, until
// the application quits (at most 10 s); the box then counts as closed. This
// is how a test stops a program in the middle of a box.
// Each request is appended to the log as one JSON line: {"kind": "box" or
// "chooser", "title", "text", "expected": true when it matched its step}.
// The test reads the log after the child has ended.
#pragma once

// Installs the answerers when $ZEFA_TEST_ANSWER_FILE is set; a file that
// cannot be read ends the process with exit code 3, so a broken test setup
// never leaves a real dialog waiting.
void installAnswerFile();
