/*
 * Hands the arguments straight to velmaris::run, which never returns here.
 */
#include "app.h"

int main(int argc, char** argv) {
    velmaris::run(argc, argv);
}
