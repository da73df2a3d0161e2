// What the page remembers of its look in the browser's storage, as the window keeps its
// settings: the line counts shown, "Крупно для показа". A damaged entry gives the defaults.
const kKey = 'ruscript.settings';
const kDefaults = { lineCounts: false, present: false };

export const settings = {
  read() {
    try {
      const kept = JSON.parse(localStorage.getItem(kKey));
      if (!kept || typeof kept !== 'object') return { ...kDefaults };
      const read = {};
      for (const [name, value] of Object.entries(kDefaults)) read[name] = typeof kept[name] === typeof value ? kept[name] : value;
      return read;
    } catch {
      return { ...kDefaults };
    }
  },
  write(values) {
    try {
      localStorage.setItem(kKey, JSON.stringify(values));
    } catch { /* storage closed or full: the look is not remembered */ }
  },
};
