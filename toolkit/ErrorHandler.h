#pragma once
// The application's default error handler: an exception that escapes an event handler,
// a timer tick or a click is shown in a modal message box with its text, titled with the
// application's title, and the program goes on.

#include <exception>
#include <functional>

#include <QString>

namespace toolkit {

// The text shown for an exception: its what() for std::exception, a fixed text otherwise.
QString exceptionText(std::exception_ptr error);

// Reports the exception through the current sink (by default the modal message box).
// During the program start the report is held back until the message loop runs.
// A box that cannot be shown throws on to the caller; the next report has its box.
void handleException(std::exception_ptr error);
// The same for a text.
void reportError(const QString& text);

// Reports each settings file the store set aside since the last call: which file, why,
// where it went, and what the program did instead (started from its defaults, or saved
// this run's settings in its place).
enum class SettingsUse { Start, Save };
void reportSetAsideSettings(SettingsUse use);

// Reports why closing the main window failed and lets the operator choose between staying
// (the default) and closing without saving; true for closing. Where reports go to a sink,
// the sink has the text and the answer is to stay.
bool askToCloseWithoutSaving(const QString& text);

// Replaces where reports go (tests record them instead of showing a modal box);
// an empty function restores the message box. Returns the previous sink.
using ExceptionSink = std::function<void(const QString& text)>;
ExceptionSink setExceptionSink(ExceptionSink sink);

// The modal boxes the handler opens when there is no sink: by default execMessageBox and
// execCloseWithoutSavingBox, for which an empty function stands. Tests replace one to make
// it fail. Returns the previous ones.
struct ReportBoxes {
    std::function<void(const QString& text)> report;
    std::function<bool(const QString& text)> closeChoice;
};
ReportBoxes setReportBoxes(ReportBoxes boxes);

} // namespace toolkit
