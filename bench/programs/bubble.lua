local floor, ceil = math.floor, math.ceil
local function trunc(x) if x >= 0 then return floor(x) else return ceil(x) end end
local s = 0.0
local r = 0.0
while r < 20000 do
    local n = 918273645 + r
    local i = 0.0
    while i < 8 do
        local p = 1.0
        local j = 0.0
        while j < 8 - i do
            local a = trunc(n / p) - 10 * trunc(n / (p * 10))
            local b = trunc(n / (p * 10)) - 10 * trunc(n / (p * 100))
            if a < b then
                n = n + (b - a) * p - (b - a) * p * 10
            end
            p = p * 10
            j = j + 1
        end
        i = i + 1
    end
    s = s + n
    r = r + 1
end
print(string.format("%d", s))
