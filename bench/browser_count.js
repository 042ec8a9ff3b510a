// Loaded ahead of the program's page by the browser benchmark: counts the program's passes,
// each of which hands its picture to the canvas as one new bitmap, and logs
// them every second to the console ("passes N in T ms"), as browser_floor.html does its own.
'use strict';
{
    const put = ImageBitmapRenderingContext.prototype.transferFromImageBitmap;
    let passes = 0, from = performance.now();
    ImageBitmapRenderingContext.prototype.transferFromImageBitmap = function (...args) {
        put.apply(this, args);
        ++passes;
        const now = performance.now();
        if (now - from >= 1000) {
            console.log(`passes ${passes} in ${(now - from).toFixed(1)} ms`);
            passes = 0;
            from = now;
        }
    };
}
