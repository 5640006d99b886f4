#pragma once
// The program's catalogue of object kinds: which kinds the user can insert, in which order, under
// which caption and category. It takes the kinds of the higher layers as they registered them.

// Offers every object kind whose class is known to the class registration, under the caption and
// category it was registered with: the table, the frame, lines and polygon of the document model,
// then the kinds of the higher layers in the order they registered them. Higher layers register
// their classes (shapes, table) with RegisterClass before the start-up calls this.
void RegisterDocumentKinds();
