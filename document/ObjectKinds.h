#pragma once
// The program's catalogue of object kinds: which kinds the user can insert, in which order, under
// which caption and category. It names the kinds of every layer, so it stands above them all.

// Registers every object kind whose class is known to the class registration, in the program's
// fixed order and with the fixed captions and categories. Higher layers register their classes
// (shapes, table) with RegisterClass before the start-up calls this.
void RegisterDocumentKinds();
