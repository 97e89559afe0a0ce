#include "app_shell.hpp"

int main(int argc, char** argv)
{
    corvel::app_main(argc, argv);
}
