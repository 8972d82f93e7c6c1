/*
 * Passes the arguments on to PelloryApp::run, whose result becomes the process's exit status.
 */
#include "app/PelloryApp.h"

int main(int argc, char** argv)
{
    return PelloryApp::run(argc, argv);
}
