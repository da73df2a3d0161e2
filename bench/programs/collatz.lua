local floor, ceil = math.floor, math.ceil
local function trunc(x) if x >= 0 then return floor(x) else return ceil(x) end end
local best = 0.0
local start = 0.0
local k = 1.0
while k < 30000 do
    local n = k
    local steps = 1.0
    while n ~= 1 do
        if n - 2 * trunc(n / 2) == 0 then
            n = n / 2
        else
            n = 3 * n + 1
        end
        steps = steps + 1
    end
    if steps > best then
        best = steps
        start = k
    end
    k = k + 1
end
print(string.format("%d %d", start, best))
