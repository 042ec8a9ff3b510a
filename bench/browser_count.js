// Loaded by the browser benchmark ahead of the program's page and the floor page's loop: counts
// passes by their turn, the one task each pass with nothing new to show waits for (the program's
// event pump, src/window/desktop_web.cpp): a message to itself through a MessageChannel. Logs
// them every second to the console, with the turn taken: "passes N in T ms by MessageChannel".
// scheduler.yield() is counted too, should a page ever take that turn.
'use strict';
{
    let passes = 0, from = performance.now();
    const count = by => {
        ++passes;
        const now = performance.now();
        if (now - from >= 1000) {
            console.log(`passes ${passes} in ${(now - from).toFixed(1)} ms by ${by}`);
            passes = 0;
            from = now;
        }
    };
    if (globalThis.scheduler && scheduler.yield) {
        const turn = scheduler.yield;
        scheduler.yield = function (...args) {
            count('scheduler.yield');
            return turn.apply(this, args);
        };
    }
    const post = MessagePort.prototype.postMessage;
    MessagePort.prototype.postMessage = function (...args) {
        count('MessageChannel');
        return post.apply(this, args);
    };
}
