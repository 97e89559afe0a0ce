#pragma once

class QObject;

namespace corvel::tasks {

// Hands what the heaps keep free back to the system once `window` is gone: an editor's file and a dialog's widgets
// are freed on the UI thread, after the job that read them ended and gave back what it freed.
void give_back_memory_once_gone(QObject& window);

} // namespace corvel::tasks
