/*
 * Wraps QApplication, passing the command-line arguments on unchanged.
 */
#include "ui/processor_application.h"

namespace zuf {

TProcessorApplication::TProcessorApplication(int &argc, char **argv) : QApplication(argc, argv) {}

} // namespace zuf
