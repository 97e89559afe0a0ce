#include "app_shell.hpp"

int main(int argc, char** argv) { return corvel::app_main(argc, argv); }
