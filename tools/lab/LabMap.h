#pragma once
// sugarlane-lab map: the level map built headless in the lab's own store,
// printed after its automatic check and after each scroll or jump.

// argv[1] is "map". Returns the exit status.
int runMapCommand(int argc, char** argv);
