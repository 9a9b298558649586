// The plug-in's entry point, called by the host once when it loads vexa.
void vexa_setup_main();

extern "C" void vexa_setup() { vexa_setup_main(); }
