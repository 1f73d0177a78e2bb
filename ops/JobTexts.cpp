/*
 * Builds a running job's message strings from fixed English texts, with CRLF line breaks.
 */
#include "ops/JobTexts.h"

namespace kes::ops::JobTexts {

std::string_view StatusWord(int operation) {
    // Any operation other than 0 or 1 reads as a delete.
    switch (operation) {
    case 0: return "Moving ";
    case 1: return "Copying ";
    default: return "Deleting ";
    }
}

std::string CancelTitle(std::string_view statusWord) {
    // The status word brings its own trailing space, so "Moving " gives "Cancel Moving Operation".
    return "Cancel " + std::string(statusWord) + "Operation";
}

std::string CancelText() {
    return "Are you sure you want to cancel this operation?\r\n"
           "Click \"OK\" to end this Kestrane Operation\r\n"
           "Click \"Cancel\" to continue this Kestrane Operation";
}

// The path is joined in as given, raw bytes and all.
std::string UnableToDeleteText(std::string_view path) {
    return "Unable to Delete " + std::string(path) +
           "\r\n\r\nMove operations first copy files to their new destination, then delete them "
           "from the source.\r\nIf this was a move operation, please go to the source and delete "
           "the file manually.";
}

std::string LogNotWrittenText(std::string_view path, std::string_view error) {
    return "The KESAction log could not be written:\r\n" + std::string(path) + "\r\n\r\n" +
           std::string(error);
}

} // namespace kes::ops::JobTexts
